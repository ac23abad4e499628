// ImageCodec: PNG and JPEG bytes to textures and back, and texture assets.
//
//   TexturePtr t = ImageCodec::Decode(bytes, "cat");        // nullptr when refused (logged)
//   std::vector<uint8_t> png = ImageCodec::EncodePng(*t);   // empty on failure
//   TexturePtr cat = ImageCodec::LoadTextureAsset("pictures/cat");  // .png, then .jpg, .jpeg
//
// Decoded textures are RGBA8 with rows bottom-up as Texture.h has them: the image's top row
// becomes the texture's highest y. Grey, palette and 16-bit images come out as 8-bit RGBA
// (16-bit channels keep their high byte); images without alpha are opaque. The texture is
// applied before it is returned. EncodePng writes the texture as an RGBA PNG, top row first;
// EncodeJpeg as a baseline JPEG of the given quality (1..100), its alpha dropped: a photo kept
// in the data folder is a tenth of its PNG.
//
// Bytes are untrusted (downloads, cached files): only PNG and JPEG are accepted; a PNG must be
// well formed chunk by chunk (signature, lengths, CRCs, IHDR first, IEND present); the size is
// read from the header before anything is decoded, and images wider or taller than kMaxSide, or
// with more than kMaxPixels pixels, are refused, the reason giving the size and the limits (a
// picture of the game is far smaller; the limit keeps a hostile header from claiming hundreds of
// megabytes on a phone or in the browser). A JPEG scan that uses a Huffman table the file has
// not defined is refused too. A refused or broken image logs one warning and yields nullptr;
// nothing throws.
//
// LoadTextureAsset names the texture after its file without extension ("cat" for
// "pictures/cat"), since a puzzle is named after its picture.
//
// A backend that can decode elsewhere (the browser, off the main thread) installs a source of
// decoded textures with SetDecodedSource: Decode asks it first with the bytes, takes its texture
// for them (named as Decode was asked), and decodes the bytes itself when it has nothing. A
// source hands each texture out once: callers may draw into what they decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Texture.h"

namespace engine {

namespace ImageCodec {

inline constexpr int kMaxSide = 8192;
inline constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;
// The largest file taken: the largest image allowed, 16-bit RGBA and stored uncompressed, is
// 128 MiB; a bigger file is refused as "file too large" before anything of it is looked at (a
// tool checks this before it reads the file).
inline constexpr size_t kMaxFileBytes = size_t{256} * 1024 * 1024;

// `why`, when given, receives the one-line reason of a refusal (the warning's text after the name).
TexturePtr Decode(const uint8_t* bytes, size_t size, std::string name = {}, std::string* why = nullptr);
inline TexturePtr Decode(const std::vector<uint8_t>& bytes, std::string name = {}, std::string* why = nullptr) {
  return Decode(bytes.data(), bytes.size(), std::move(name), why);
}
std::vector<uint8_t> EncodePng(const Texture& texture);
std::vector<uint8_t> EncodeJpeg(const Texture& texture, int quality = 90);

TexturePtr LoadTextureAsset(std::string_view path);
// nullptr: Decode decodes all bytes itself.
void SetDecodedSource(std::function<TexturePtr(const uint8_t* bytes, size_t size)> source);

}  // namespace ImageCodec

}  // namespace engine
