// TextureUtility: stateless image operations on textures and on bare pixel arrays.
//
// The puzzle generator uses it to derive the edge strips of a piece from the tab template, to
// grow a piece's outline, and to lift a piece's pixels out of the picture through that outline.
// The colour filters and small utilities at the end have no caller in the game.
//
// Conventions
// - A pixel array (Pixels) holds a texture's pixels, or a block's, row by row from the bottom
//   row up: pixel (x, y) of a block w wide is element y·w + x. Reading a texture gives each
//   channel as byte / 255; writing stores round(clamp(c, 0, 1) · 255) (engine::ToByte).
// - Every operation that returns a texture makes a new one, writes every pixel of it and calls
//   Apply() before returning it. Inputs are left unchanged, except by Clear(Pixels&) (fills the
//   array in place) and the pixel-array ApplyMask (rewrites the array's alpha and fills the
//   result texture it is given).
// - Expand, Crop and Scale check sizes first; on refusal they log a warning and return nullptr.
// - No other checking: a null input texture throws std::invalid_argument and a block outside a
//   texture throws std::out_of_range. The generator's guard catches both.
//
// Exactness
// The results are those of the plain per-pixel algorithms on Color values (read every pixel as
// Color, compute in single precision, write every pixel). The implementations work on the 8-bit
// storage wherever that gives the same bytes: a byte read as Color and written back is the same
// byte, and 1 - a on a read alpha writes back as 255 - a (both checked for all 256 values by the
// tests). Float steps (Rotate's sample positions, ApplyMask's bilinear weights) are computed in
// the same order as the plain algorithm, so the build must not contract them into fused
// multiply-adds (plain x86-64 and WebAssembly do not).
//
// Fast forms for the cutter (same pixels as the plain forms, without Color arrays)
// - ApplyMaskToBlock(image, x, y, mask, result): identical to
//       auto block = image.GetPixels(x, y, result.width(), result.height());
//       ApplyMask(block, mask, result);
//   but reads the block straight from the picture's bytes.
// - WriteBlock(target, x, y, block): identical to
//       target.SetPixels(x, y, block.width(), block.height(), block.GetPixels());
//   with one memcpy per row; does not call Apply (the caller commits once when done).
//
// Main thread only, like all game code; nothing is cached between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

class TextureUtility {
 public:
  TextureUtility() = delete;

  // Where a source goes on a larger canvas (Expand).
  enum class Alignment { TopLeft = 0, TopRight = 1, TopCenter = 2, BottomLeft = 3, BottomRight = 4, BottomCenter = 5 };
  enum class BlendMode { Normal = 0, Additive = 1, Subtraction = 2, Multiply = 3, Subdivide = 4, MaskAlpha = 5 };
  enum class BooleanOperation { Union = 0, Intersection = 1, Subtraction = 2 };

  using Pixels = std::vector<engine::Color>;

  // Hue (fraction of a full turn, 0..1), saturation, brightness, alpha.
  struct HSBA {
    float h = 0, s = 0, b = 0, a = 0;
  };

  // ---- Operations the generator uses --------------------------------------------------------

  // A _width × _height texture filled with _color.
  static engine::TexturePtr CreateTexture(int _width, int _height, engine::Color _color);

  // The source on a _newWidth × _newHeight canvas of transparent red (1, 0, 0, 0), placed by the
  // alignment (halves truncated, so an odd surplus goes right); an alignment value outside the
  // enumeration leaves the canvas empty. A canvas narrower or lower than the source is refused
  // with "Expand is impossible! New size should be bigger than _source rect".
  static engine::TexturePtr Expand(const engine::TexturePtr& _source, int _newWidth, int _newHeight,
                                   Alignment _sourceAlignment);

  // The block _rect (each value rounded up) as a new texture. Refused with "Crop is impossible!
  // Crop _rect should be within _source rect" when x < 0, y < 0, width < 0, x + width > source
  // width, height < 0 or y + height > source height. A fractional rect that passes but whose
  // rounded-up block leaves the source throws std::out_of_range.
  static engine::TexturePtr Crop(const engine::TexturePtr& _source, engine::Rect _rect);

  // Turns the picture about pixel (W / 2, H / 2) by _angle degrees, counter-clockwise (y up), on
  // a canvas of the same size; result pixel (x, y) takes source pixel
  //   (ceil(c·dx + s·dy + W/2), ceil(c·dy - s·dx + H/2)), dx = x - W/2, dy = y - H/2,
  // c, s the single-precision cosine and sine of _angle × 0.017453292, or transparent black
  // where that lies outside. (At 90° the float cosine is -4.37e-8, and the ceilings show it.)
  static engine::TexturePtr Rotate(const engine::TexturePtr& _source, float _angle);

  // Mirror images: (x, y) goes to (W - 1 - x, y), or to (x, H - 1 - y).
  static engine::TexturePtr FlipHorizontally(const engine::TexturePtr& _source);
  static engine::TexturePtr FlipVertically(const engine::TexturePtr& _source);

  // Texture form: alpha a becomes 1 - a, colours kept. Array form: a new array with alpha
  // |a - 1| and colour channels 0.
  static engine::TexturePtr InvertTransparency(const engine::TexturePtr& _source);
  static Pixels InvertTransparency(const Pixels& _source);

  // Gives _sourcePixels (at least W·H colours, W × H the size of _result) the alpha of _mask
  // stretched to W × H: element y·W + x takes _mask->GetPixelBilinear(u, v).a with
  // u = clamp(x / (W + 1), 0, 1), v = clamp(y / (H + 1), 0, 1) in single precision (the divisors
  // W + 1 and H + 1 squeeze the mask slightly toward its bottom-left), then the whole array is
  // written into _result, which is committed. The caller's array is left altered.
  static void ApplyMask(Pixels& _sourcePixels, const engine::TexturePtr& _mask, const engine::TexturePtr& _result);
  // The same with the source texture's pixels, into a new texture of the source's size.
  static engine::TexturePtr ApplyMask(const engine::TexturePtr& _source, const engine::TexturePtr& _mask);

  // ---- Fast forms (see the top comment) ------------------------------------------------------

  // The block of _result's size at (_blockX, _blockY) of _image, with the alpha of _mask as in
  // ApplyMask, written into _result and committed. The block must lie within _image
  // (std::out_of_range otherwise); _result must be neither _image nor _mask.
  static void ApplyMaskToBlock(const engine::Texture& _image, int _blockX, int _blockY, const engine::Texture& _mask,
                               engine::Texture& _result);
  // Copies all of _block into _target with its bottom-left pixel at (_x, _y), replacing what is
  // there; the block must lie within _target (std::out_of_range otherwise). No Apply.
  static void WriteBlock(engine::Texture& _target, int _x, int _y, const engine::Texture& _block);

  // ---- Utilities and colour filters (no caller in the game) ----------------------------------

  static Pixels CreatePixelArray(int _width, int _height, engine::Color _color);
  // A new texture of the source's size filled with the colour; the array form fills the array
  // in place and returns it.
  static engine::TexturePtr Clear(const engine::TexturePtr& _source, engine::Color _color);
  static Pixels& Clear(Pixels& _source, engine::Color _color);
  // Pixels equal to _color (sum of squared channel differences below 1e-10) get alpha 0.
  static engine::TexturePtr MakeColorTransparent(const engine::TexturePtr& _source, engine::Color _color);
  // Adds the amounts to each pixel's hue (fraction of a turn), saturation and brightness.
  static engine::TexturePtr ChangeHSB(const engine::TexturePtr& _source, float _hue, float _saturation,
                                      float _brightness);
  static Pixels ChangeHSB(const Pixels& _source, float _hue, float _saturation, float _brightness);
  // RGB to HSB (HSV) and back. Hue is computed in degrees and divided by 360. HSBAtoColor wraps
  // the hue into 0..1 and clamps saturation and brightness to 0..1.
  static HSBA ColorToHSBA(engine::Color _color);
  static engine::Color HSBAtoColor(HSBA _hsba);
  // Each colour channel p becomes m + k·(p - m), k = max(_contrast, 0), m that channel of the
  // image's average colour; alpha kept.
  static engine::TexturePtr Contrast(const engine::TexturePtr& _source, float _contrast);
  static Pixels Contrast(const Pixels& _source, float _contrast);
  // The component-wise mean, alpha included; transparent black for no pixels.
  static engine::Color GetAverageColor(const Pixels& _pixels);
  // Pixels whose hue lies from the hue of _colorStart up to that of _colorEnd (inclusive,
  // passing through red when the start hue is above the end hue) keep their colour; the others
  // become grey ((r + g + b) / 3). Alpha kept.
  static engine::TexturePtr ColorDiapason(const engine::TexturePtr& _source, engine::Color _colorStart,
                                          engine::Color _colorEnd);
  static Pixels ColorDiapason(const Pixels& _source, engine::Color _colorStart, engine::Color _colorEnd);
  // Each colour channel becomes k·p·(that channel of _color), k = max(_intensity, 0); alpha kept.
  static engine::TexturePtr Colorize(const engine::TexturePtr& _source, engine::Color _color, float _intensity);
  static Pixels Colorize(const Pixels& _source, engine::Color _color, float _intensity);
  // Each colour channel becomes (r + g + b) / 3; alpha kept.
  static engine::TexturePtr Grayscale(const engine::TexturePtr& _source);
  static Pixels Grayscale(const Pixels& _source);
  // Each colour channel p becomes p - 3·(p - m), m that channel of the average colour; alpha kept.
  static engine::TexturePtr Negative(const engine::TexturePtr& _source);
  static Pixels Negative(const Pixels& _source);
  // Crops (through Crop) to the smallest rectangle holding every pixel whose alpha is not 0, or
  // for AutoCropColor every pixel that differs from _color (as in MakeColorTransparent). With no
  // such pixel the result is an empty 0 × 0 texture.
  static engine::TexturePtr AutoCropTransparency(const engine::TexturePtr& _source);
  static engine::TexturePtr AutoCropColor(const engine::TexturePtr& _source, engine::Color _color);
  // Lays _addition over _base, shifted by _additionOffset rounded up to whole pixels, on a canvas
  // just big enough for both (outside a texture counts as transparent black). Per pixel, with
  // base B and addition A: Union keeps the more opaque of the two (B on a tie); Intersection
  // keeps B's colour with alpha min(B.a, A.a); Subtraction keeps B's colour with alpha
  // min(B.a, 1 - A.a).
  static engine::TexturePtr ApplyBooleanOperation(BooleanOperation _operationType, const engine::TexturePtr& _base,
                                                  const engine::TexturePtr& _addition,
                                                  engine::Vector2 _additionOffset);
  // A _targetWidth × _targetHeight texture whose pixel (x, y) is the source sampled bilinearly at
  // (clamp(x / _targetWidth, 0, 1), clamp(y / _targetHeight, 0, 1)). A target under 1 × 1 is
  // refused with "Scale is impossible! Target size should be at least 1x1".
  static engine::TexturePtr Scale(const engine::TexturePtr& _source, int _targetWidth, int _targetHeight);
  // Pixels with alpha above 0.01 that lie within _thickness pixels, along their row or column,
  // of a pixel with alpha below 0.01 or of the image's edge (the edge counts as a transparent
  // pixel just outside) become BlendColors(pixel, _color, _blendMode).
  static engine::TexturePtr Stroke(const engine::TexturePtr& _source, int _thickness, engine::Color _color,
                                   BlendMode _blendMode);
  // Normal: _color2; Additive: sum; Subtraction: _color1 - _color2; Multiply and Subdivide:
  // component-wise product and quotient; MaskAlpha: _color1's colour with _color2's alpha; any
  // other value: _color1. Components are not clamped.
  static engine::Color BlendColors(engine::Color _color1, engine::Color _color2, BlendMode _blendMode);
};
