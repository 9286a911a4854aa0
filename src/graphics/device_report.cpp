// The device capability report of the information log and the pixel-shader check.
#include <cstdint>

#include "core/engine.h"
#include "core/logs.h"
#include "graphics/direct3d_device.h"
#include "graphics/direct3d_texts.h"
#include "graphics/render_state.h"

namespace mv {
namespace {

// Pairs a printed name with the mask that selects it in a capability word. Every table below holds
// single-bit masks, and the report relies on that: its test is value & bit, so a mask of two bits
// would print 1 when just one of them was set.
struct Flag {
  const char* name;
  uint32_t bit;
};

// The tables name selected bits. A bit without an entry gets no line of its own, but stays visible
// in the hexadecimal value that write_device_report prints ahead of the names.
constexpr Flag kCaps[] = {{"READ_SCANLINE", 0x20000}};
constexpr Flag kCaps2[] = {{"FULLSCREENGAMMA", 0x20000},   {"CANCALIBRATEGAMMA", 0x100000},
                           {"CANMANAGERESOURCE", 0x10000000}, {"DYNAMICTEXTURES", 0x20000000},
                           {"CANAUTOGENMIPMAP", 0x40000000}};
constexpr Flag kCaps3[] = {{"ALPHA_FULLSCREEN_FLIP_OR_DISCARD", 0x20},
                           {"LINEAR_TO_SRGB_PRESENTATION", 0x80},
                           {"COPY_TO_VIDMEM", 0x100},
                           {"COPY_TO_SYSTEMMEM", 0x200}};
constexpr Flag kIntervals[] = {{"INTERVAL_ONE", 1},   {"INTERVAL_TWO", 2},
                               {"INTERVAL_THREE", 4}, {"INTERVAL_FOUR", 8},
                               {"INTERVAL_IMMEDIATE", 0x80000000}};
constexpr Flag kCursor[] = {{"COLOR", 1}, {"LOWRES", 2}};
// The masks are not contiguous: 0x40000 has no entry between 0x20000 and 0x80000. A mask therefore
// cannot be derived from an entry's position and has to be written out when an entry is added.
constexpr Flag kDev[] = {
    {"EXECUTESYSTEMMEMORY", 0x10},   {"EXECUTEVIDEOMEMORY", 0x20},   {"TLVERTEXSYSTEMMEMORY", 0x40},
    {"TLVERTEXVIDEOMEMORY", 0x80},   {"TEXTURESYSTEMMEMORY", 0x100}, {"TEXTUREVIDEOMEMORY", 0x200},
    {"DRAWPRIMTLVERTEX", 0x400},     {"CANRENDERAFTERFLIP", 0x800},  {"TEXTURENONLOCALVIDMEM", 0x1000},
    {"DRAWPRIMITIVES2", 0x2000},     {"SEPARATETEXTUREMEMORIES", 0x4000},
    {"DRAWPRIMITIVES2EX", 0x8000},   {"HWTRANSFORMANDLIGHT", 0x10000},
    {"CANBLTSYSTONONLOCAL", 0x20000}, {"HWRASTERIZATION", 0x80000}, {"PUREDEVICE", 0x100000},
    {"QUINTICRTPATCHES", 0x200000},  {"RTPATCHES", 0x400000},       {"RTPATCHHANDLEZERO", 0x800000},
    {"NPATCHES", 0x1000000}};
constexpr Flag kPrimitiveMisc[] = {
    {"MASKZ", 0x2},           {"CULLNONE", 0x10},        {"CULLCW", 0x20},
    {"CULLCCW", 0x40},        {"COLORWRITEENABLE", 0x80}, {"CLIPPLANESCALEDPOINTS", 0x100},
    {"CLIPTLVERTS", 0x200},   {"TSSARGTEMP", 0x400},     {"BLENDOP", 0x800},
    {"NULLREFERENCE", 0x1000}, {"INDEPENDENTWRITEMASKS", 0x4000}, {"PERSTAGECONSTANT", 0x8000},
    {"FOGANDSPECULARALPHA", 0x10000}, {"SEPARATEALPHABLEND", 0x20000},
    {"MRTINDEPENDENTBITDEPTHS", 0x40000}, {"MRTPOSTPIXELSHADERBLENDING", 0x80000},
    {"FOGVERTEXCLAMPED", 0x100000}};
constexpr Flag kRaster[] = {
    {"DITHER", 0x1},          {"ZTEST", 0x10},          {"FOGVERTEX", 0x80},
    {"FOGTABLE", 0x100},      {"MIPMAPLODBIAS", 0x2000}, {"ZBUFFERLESSHSR", 0x8000},
    {"FOGRANGE", 0x10000},    {"ANISOTROPY", 0x20000},  {"WBUFFER", 0x40000},
    {"WFOG", 0x100000},       {"ZFOG", 0x200000},       {"COLORPERSPECTIVE", 0x400000},
    {"SCISSORTEST", 0x1000000}, {"SLOPESCALEDEPTHBIAS", 0x2000000}, {"DEPTHBIAS", 0x4000000},
    {"MULTISAMPLE_TOGGLE", 0x8000000}};
// Serves both ZCmpCaps and AlphaCmpCaps. The values are masks, not comparison function numbers, so
// several can hold at once: 0x88 prints 1 for LESSEQUAL and ALWAYS and 0 for the other six.
constexpr Flag kCompare[] = {{"NEVER", 1},   {"LESS", 2},     {"EQUAL", 4},        {"LESSEQUAL", 8},
                             {"GREATER", 0x10}, {"NOTEQUAL", 0x20}, {"GREATEREQUAL", 0x40},
                             {"ALWAYS", 0x80}};
constexpr Flag kBlend[] = {
    {"ZERO", 0x1},          {"ONE", 0x2},            {"SRCCOLOR", 0x4},      {"INVSRCCOLOR", 0x8},
    {"SRCALPHA", 0x10},     {"INVSRCALPHA", 0x20},   {"DESTALPHA", 0x40},    {"INVDESTALPHA", 0x80},
    {"DESTCOLOR", 0x100},   {"INVDESTCOLOR", 0x200}, {"SRCALPHASAT", 0x400}, {"BOTHSRCALPHA", 0x800},
    {"BOTHINVSRCALPHA", 0x1000}, {"BLENDFACTOR", 0x2000}};
constexpr Flag kShade[] = {{"COLORGOURAUDRGB", 0x8}, {"SPECULARGOURAUDRGB", 0x200},
                           {"ALPHAGOURAUDBLEND", 0x4000}, {"FOGGOURAUD", 0x80000}};
// write_device_report tests three of these masks again as plain numbers near its end: 0x20, 0x2
// and 0x100. A change to SQUAREONLY, POW2 or NONPOW2CONDITIONAL here has to be repeated there.
constexpr Flag kTexture[] = {
    {"PERSPECTIVE", 0x1},       {"POW2", 0x2},           {"ALPHA", 0x4},
    {"SQUAREONLY", 0x20},       {"TEXREPEATNOTSCALEDBYSIZE", 0x40}, {"ALPHAPALETTE", 0x80},
    {"NONPOW2CONDITIONAL", 0x100}, {"PROJECTED", 0x400}, {"CUBEMAP", 0x800},
    {"VOLUMEMAP", 0x2000},      {"MIPMAP", 0x4000},      {"MIPVOLUMEMAP", 0x8000},
    {"MIPCUBEMAP", 0x10000},    {"CUBEMAP_POW2", 0x20000}, {"VOLUMEMAP_POW2", 0x40000},
    {"NOPROJECTEDBUMPENV", 0x200000}};
// One table for five filter words. Minifying bits start at 0x100, mip bits at 0x10000 and
// magnifying bits at 0x1000000, so 0x2020200 reads as linear in all three groups.
constexpr Flag kFilter[] = {
    {"MINFPOINT", 0x100},        {"MINFLINEAR", 0x200},        {"MINFANISOTROPIC", 0x400},
    {"MINFPYRAMIDALQUAD", 0x800}, {"MINFGAUSSIANQUAD", 0x1000}, {"MIPFPOINT", 0x10000},
    {"MIPFLINEAR", 0x20000},     {"MAGFPOINT", 0x1000000},     {"MAGFLINEAR", 0x2000000},
    {"MAGFANISOTROPIC", 0x4000000}, {"MAGFPYRAMIDALQUAD", 0x8000000},
    {"MAGFGAUSSIANQUAD", 0x10000000}};
constexpr Flag kAddress[] = {{"WRAP", 0x1},   {"MIRROR", 0x2},        {"CLAMP", 0x4},
                             {"BORDER", 0x8}, {"INDEPENDENTUV", 0x10}, {"MIRRORONCE", 0x20}};
constexpr Flag kLine[] = {{"TEXTURE", 0x1},  {"ZTEST", 0x2}, {"BLEND", 0x4},
                          {"ALPHACMP", 0x8}, {"FOG", 0x10},  {"ANTIALIAS", 0x20}};
constexpr Flag kStencil[] = {{"KEEP", 0x1},    {"ZERO", 0x2},   {"REPLACE", 0x4},
                             {"INCRSAT", 0x8}, {"DECRSAT", 0x10}, {"INVERT", 0x20},
                             {"INCR", 0x40},   {"DECR", 0x80},  {"TWOSIDED", 0x100}};
constexpr Flag kFvf[] = {{"DONOTSTRIPELEMENTS", 0x80000}, {"PSIZE", 0x100000}};
constexpr Flag kTextureOp[] = {
    {"DISABLE", 0x1},           {"SELECTARG1", 0x2},        {"SELECTARG2", 0x4},
    {"MODULATE", 0x8},          {"MODULATE2X", 0x10},       {"MODULATE4X", 0x20},
    {"ADD", 0x40},              {"ADDSIGNED", 0x80},        {"ADDSIGNED2X", 0x100},
    {"SUBTRACT", 0x200},        {"ADDSMOOTH", 0x400},       {"BLENDDIFFUSEALPHA", 0x800},
    {"BLENDTEXTUREALPHA", 0x1000}, {"BLENDFACTORALPHA", 0x2000}, {"BLENDTEXTUREALPHAPM", 0x4000},
    {"BLENDCURRENTALPHA", 0x8000}, {"PREMODULATE", 0x10000},  {"DOTPRODUCT3", 0x800000},
    {"MULTIPLYADD", 0x1000000},  {"LERP", 0x2000000}};
constexpr Flag kVertexProcessing[] = {
    {"TEXGEN", 0x1},           {"MATERIALSOURCE7", 0x2}, {"DIRECTIONALLIGHTS", 0x8},
    {"POSITIONALLIGHTS", 0x10}, {"LOCALVIEWER", 0x20},    {"TWEENING", 0x40},
    {"TEXGEN_SPHEREMAP", 0x100}, {"NO_TEXGEN_NONLOCALVIEWER", 0x200}};
constexpr Flag kDev2[] = {{"STREAMOFFSET", 0x1},
                          {"DMAPNPATCH", 0x2},
                          {"ADAPTIVETESSRTPATCH", 0x4},
                          {"ADAPTIVETESSNPATCH", 0x8},
                          {"CAN_STRETCHRECT_FROM_TEXTURES", 0x10},
                          {"PRESAMPLEDDMAPNPATCH", 0x20},
                          {"VERTEXELEMENTSCANSHARESTREAMOFFSET", 0x40}};
constexpr Flag kDecl[] = {{"UBYTE4", 0x1},     {"UBYTE4N", 0x2},   {"SHORT2N", 0x4},
                          {"SHORT4N", 0x8},    {"USHORT2N", 0x10}, {"USHORT4N", 0x20},
                          {"UDEC3", 0x40},     {"DEC3N", 0x80},    {"FLOAT16_2", 0x100},
                          {"FLOAT16_4", 0x200}};
constexpr Flag kVs20[] = {{"PREDICATION", 0x1}};
constexpr Flag kPs20[] = {{"ARBITRARYSWIZZLE", 0x1}, {"GRADIENTINSTRUCTIONS", 0x2},
                          {"PREDICATION", 0x4},      {"NODEPENDENTREADLIMIT", 0x8},
                          {"NOTEXINSTRUCTIONLIMIT", 0x10}};

struct Word {
  const char* name;
  uint32_t value;
  // A view, not a copy. It stays valid because the tables are constants with static storage, and
  // it carries each table's length, so tables of different sizes fit one loop.
  std::span<const Flag> flags;
};

// 3.0, 2.0, 1.4 ... 1.0 or 0: the highest the version reaches.
double shader_version(uint32_t version) {
  // Highest first, because the loop returns at the first step reached. In ascending order 0x0300
  // would already pass the test against 0x0100 and come out as 1.0.
  const uint32_t steps[] = {0x0300, 0x0200, 0x0104, 0x0103, 0x0102, 0x0101, 0x0100};
  for (uint32_t s : steps) {
    // The mask drops the upper 16 bits, where Direct3D shader versions carry a type tag.
    // 0xFFFF0104 becomes 0x0104 and gives 1 + 4 / 10.0 = 1.4; 0x0201 is not a step of its own and
    // falls to 0x0200, giving 2.0.
    if ((version & 0xFFFF) >= s) return (s >> 8) + (s & 0xFF) / 10.0;
  }
  // Reached when the version is below 1.0, such as a device that reports 0 for no shader support.
  return 0;
}

}  // namespace

// Works from the capabilities stored with the adapter, so create_device must have succeeded first:
// r.device is dereferenced without a test. The whole report is written before the pixel-shader
// check, which leaves a complete log even when start-up then stops.
int write_device_report(Engine& engine) {
  RenderState& r = *engine.render;
  const render::Caps& c = r.device->adapter.caps;
  const char* mark = d3d_text::kBlackSquare;
  // The shift by 20 divides by 1,048,576 and drops the remainder, so 1,572,864 free bytes print as
  // 1.
  write_info_line(engine, "", "%sTexture Mem Free = %d MB", mark,
                  static_cast<int>((r.device->adapter.texture_memory - r.device->texture_memory_used) >> 20));
  // The order of this table is the order of the blocks in the log. Each row must pair a word with
  // its own flag table, as the compiler accepts a mismatched pair and the log would then print
  // wrong names.
  const Word words[] = {
      {"Caps", c.caps, kCaps},
      {"Caps2", c.caps2, kCaps2},
      {"Caps3", c.caps3, kCaps3},
      {"PresentationIntervals", c.presentation_intervals, kIntervals},
      {"CursorCaps", c.cursor_caps, kCursor},
      {"DevCaps", c.dev_caps, kDev},
      {"PrimitiveMiscCaps", c.primitive_misc_caps, kPrimitiveMisc},
      {"RasterCaps", c.raster_caps, kRaster},
      {"ZCmpCaps", c.z_cmp_caps, kCompare},
      {"SrcBlendCaps", c.src_blend_caps, kBlend},
      {"DestBlendCaps", c.dest_blend_caps, kBlend},
      {"AlphaCmpCaps", c.alpha_cmp_caps, kCompare},
      {"ShadeCaps", c.shade_caps, kShade},
      {"TextureCaps", c.texture_caps, kTexture},
      {"TextureFilterCaps", c.texture_filter_caps, kFilter},
      {"CubeTextureFilterCaps", c.cube_texture_filter_caps, kFilter},
      {"VolumeTextureFilterCaps", c.volume_texture_filter_caps, kFilter},
      {"TextureAddressCaps", c.texture_address_caps, kAddress},
      {"VolumeTextureAddressCaps", c.volume_texture_address_caps, kAddress},
      {"LineCaps", c.line_caps, kLine},
      {"StencilCaps", c.stencil_caps, kStencil},
      {"FVFCaps", c.fvf_caps, kFvf},
      {"TextureOpCaps", c.texture_op_caps, kTextureOp},
      {"VertexProcessingCaps", c.vertex_processing_caps, kVertexProcessing},
      {"DevCaps2", c.dev_caps2, kDev2},
      {"DeclTypes", c.decl_types, kDecl},
      {"StretchRectFilterCaps", c.stretch_rect_filter_caps, kFilter},
      {"VS20Caps", c.vs20_caps, kVs20},
      {"PS20Caps", c.ps20_caps, kPs20},
      {"VertexTextureFilterCaps", c.vertex_texture_filter_caps, kFilter},
  };
  for (const Word& w : words) {
    write_info_line(engine, "", "%s%s = %x", mark, w.name, w.value);
    for (const Flag& f : w.flags) {
      // Comparing with 0 first reduces the mask result to 0 or 1; printed directly, a set
      // FULLSCREENGAMMA would show 131072. The name is padded to 26 characters but not cut, so a
      // longer one such as VERTEXELEMENTSCANSHARESTREAMOFFSET pushes the equals sign right.
      write_info_line(engine, "", " %-26s = %d", f.name, (w.value & f.bit) != 0 ? 1 : 0);
    }
  }
  const double ps = shader_version(c.pixel_shader_version);
  write_info_line(engine, "", "%sVertexShaderVersion = %3f", mark, shader_version(c.vertex_shader_version));
  write_info_line(engine, "", "%sPixelShaderVersion = %3f", mark, ps);
  write_info_line(engine, "", "PixelShader1xMaxValue = %f", static_cast<double>(c.pixel_shader_1x_max_value));
  write_info_line(engine, "", "MaxTextureRepeat = %d", c.max_texture_repeat);
  write_info_line(engine, "", "MaxTextureBlendStages = %d", c.max_texture_blend_stages);
  write_info_line(engine, "", "MaxSimultaneousTextures = %d", c.max_simultaneous_textures);
  write_info_line(engine, "", "NumSimultaneousRTs = %d", c.num_simultaneous_rts);
  write_info_line(engine, "", "MaxTextureWidth = %d", c.max_texture_width);
  write_info_line(engine, "", "MaxTextureHeight = %d", c.max_texture_height);
  write_info_line(engine, "", "DestBlendCaps = %d", static_cast<int>(c.dest_blend_caps));
  write_info_line(engine, "", "D3DPTEXTURECAPS_SQUAREONLY = %d", (c.texture_caps & 0x20) != 0 ? 1 : 0);
  write_info_line(engine, "", "D3DPTEXTURECAPS_POW2 = %d", (c.texture_caps & 0x2) != 0 ? 1 : 0);
  write_info_line(engine, "", "D3DPTEXTURECAPS_NONPOW2CONDITIONAL = %d",
                  (c.texture_caps & 0x100) != 0 ? 1 : 0);
  // Stored before the shader check, so both fields are filled even when the function returns 1.
  // They hold the device's own maximum; size_limit from the settings is not applied here.
  r.max_texture_width = c.max_texture_width;
  r.max_texture_height = c.max_texture_height;
  // The comparison is exact: the 0x0200 step yields 2 + 0 / 10.0, with no rounding. The highest
  // version that fails is 1.4.
  if (ps >= 2.0) return 0;
  // The device stays up after the box; init_direct3d releases it when it sees the nonzero result.
  engine.platform.dialogs->message_box({.caption = d3d_text::kEnvironmentCheckCaption,
                                        .text = d3d_text::kNoPixelShaderBox,
                                        .system_modal = true});
  return 1;
}

}  // namespace mv
