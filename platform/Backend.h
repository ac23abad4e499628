// Backend: what a backend (platform/desktop, platform/web, platform/headless) must do for the
// engine and the game on top of it. Nothing here is called by game code; the backends follow it
// and share the pieces named below, so the game behaves the same on every target.
//
// Start-up, before the first frame:
//   - set the data folder (Files::SetDataFolder) and the asset root (Assets::SetRoot) when the
//     program gave them, and install the platform's services: the HTTP transport
//     (InstallHttpTransport: libcurl natively, fetch in the browser) and the link opener (OpenUrl);
//   - set the Screen size (and dpi) from the real surface, then run the program's start callback
//     once (its scene build list and first scene: a scene load is carried out by the first frame).
//
// Every frame, in this order:
//   1. input since the last frame goes to InputFeed in the order it came, in framebuffer pixels
//      with y up; a surface that changed size updates Screen first;
//   2. Runtime::Frame(real seconds since the last frame) runs the game; it, the program's
//      afterFrame hook, drawing and presenting run inside Guard("A frame", ..., &warnedOnce)
//      (Guard.h), so a failing frame is logged once and the loop goes on;
//   3. the software renderer draws the framebuffer, which the backend shows;
//   4. the mixer is pulled through an AudioPacer (AudioPacer.h): topped up to the device's lead
//      while sound plays, and in real time while none can (no device, no gesture yet, hidden), so
//      voices end on time either way;
//   5. frames are paced to Application::targetFrameRate (60 a second without one, unless the
//      display paces them). A backend that the display calls for every frame may let a still
//      screen rest (RestPacer.h: a frame every quarter second, the display's frames again at
//      the first input); the web backend does.
//
// Transfers: an HttpTransport keeps its open transfers in a TransferList (TransferList.h), which
// does the quiet Cancel, the CancelAll that finishes each with "Request aborted", and frees each
// transfer's platform side exactly once; Poll runs once per frame (the Runtime calls it).
//
// Leaving: closing the window, SIGINT/SIGTERM, the app or page going to the background run the
// quit step (Runtime::Quit: the game saves) once per departure, and the data folder is made
// durable (the web backend syncs IndexedDB at once).
//
// The headless World (headless/World.h) is the backend for tests and tools: a virtual clock,
// scripted input, a captured audio device, the curl transport natively, and a pinned seed source
// (Random.h), so its runs repeat.
#pragma once
