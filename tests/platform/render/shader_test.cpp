/*
 * Checks the pixel shader assembler and the interpreter that runs its output. Bad sources must
 * fail with an exact message, good ones must give the expected instructions, and each built-in
 * source must assemble and fit its slot. The interpreter tests go through ShaderRun, which puts a
 * fixed header before a body, assembles it, loads the registers and returns one pixel's colour.
 * Assembly comes first there, because loading the constants and running both take the assembled
 * shader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/render/default_shaders.h"
#include "platform/render/pixel_shader.h"

namespace mv::render {
namespace {

TEST(ShaderAssembler, RejectsBadSourcesWithTheLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"", "(1): error: the shader must start with ps_2_0"},
      {"vs_2_0\nmov oC0, c0\n", "(1): error: the shader must start with ps_2_0"},
      {"ps_2_0\nfoo r0, c0\n", "(2): error: unknown instruction 'foo'"},
      {"ps_2_0\nmov_x2 r0, c0\n", "(2): error: unknown modifier '_x2'"},
      {"ps_2_0\nmov r0, c32\nmov oC0, r0\n", "(2): error: register 'c32' out of range"},
      {"ps_2_0\nmov r12, c0\n", "(2): error: register 'r12' out of range"},
      {"ps_2_0\nmov oC0, r0\n", "(2): error: r0 is read before it is written"},
      {"ps_2_0\nmov r0.x, c0\nmov oC0, r0\n", "(3): error: r0 is read before it is written"},
      {"ps_2_0\nmov oC0, t0\n", "(2): error: t0 is read but not declared"},
      {"ps_2_0\ndcl t0\ntexld r0, t0, s0\n", "(3): error: s0 is used but not declared"},
      {"ps_2_0\ndcl_2d s0\ndcl t0\ntexld oC0, t0, s0\n", "(4): error: texld writes a temporary register"},
      {"ps_2_0\ndcl_2d s0\nmov r0, s0\n", "(3): error: a sampler is not a value"},
      {"ps_2_0\nmov r0.yx, c0\n", "(2): error: bad write mask '.yx'"},
      {"ps_2_0\nmov r0, c0.xq\n", "(2): error: bad swizzle '.xq'"},
      {"ps_2_0\nrcp r0, c0\n", "(2): error: rcp needs a single-component source"},
      {"ps_2_0\nadd r0, c0\n", "(2): error: add takes 3 operands"},
      {"ps_2_0\ndef c0, 1, 2, 3\n", "(2): error: def takes a constant and four numbers"},
      {"ps_2_0\ndef c0, 1, 2, 3, x\n", "(2): error: bad number 'x'"},
      {"ps_2_0\nmov oC0.x, c0\n", "(2): error: oC0 must be written with all components"},
      {"ps_2_0\nmov r0, oC0\n", "(2): error: oC0 cannot be read"},
      {"ps_2_0\nmov r0, c0\n", "(2): error: oC0 is never written"},
  };
  for (const Case& c : cases) {
    PixelShader s;
    std::string error;
    EXPECT_FALSE(assemble_pixel_shader(c.source, s, error)) << c.source;
    EXPECT_EQ(error, c.message) << c.source;
  }
  std::string many = "ps_2_0\n";
  for (int i = 0; i < kMaxArithmetic; i++) many += "mov r0, c0\n";
  many += "mov oC0, r0\n";
  PixelShader s;
  std::string error;
  EXPECT_FALSE(assemble_pixel_shader(many, s, error));
  EXPECT_EQ(error, "(66): error: too many arithmetic instructions");
}

TEST(ShaderAssembler, AcceptsCommentsCaseAndModifiers) {
  PixelShader s;
  std::string error;
  ASSERT_TRUE(assemble_pixel_shader("// tone\n  PS_2_0 ; version\r\n"
                                    "DEF c4, 1.0, -0.5, 2e-1, 0\n"
                                    "mov_sat_pp r0, -c4.y   // negated replicate\n"
                                    "mov oC0, r0\n",
                                    s, error))
      << error;
  // The def goes into the shader's constant table and adds no instruction, so only the two movs
  // count. This is an ASSERT because code[0] is read next.
  ASSERT_EQ(s.code.size(), 2u);
  const Instruction& in = s.code[0];
  EXPECT_TRUE(in.destination.saturate);
  EXPECT_TRUE(in.sources[0].negate);
  EXPECT_EQ(in.sources[0].swizzle, (std::array<uint8_t, 4>{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(s.defined[4][2], 0.2f);
  // One bit for each constant the source defines: c4 alone gives 1 << 4 = 16.
  EXPECT_EQ(s.defined_constants, 1u << 4);
}

TEST(ShaderAssembler, EveryDefaultSourceAssemblesWithinItsSlot) {
  for (int slot = 0; slot < kShaderSlots; slot++) {
    const std::string_view text = default_shader_sources()[static_cast<size_t>(slot)];
    EXPECT_LT(text.size(), static_cast<size_t>(kShaderSlotBytes)) << slot;
    PixelShader s;
    std::string error;
    EXPECT_TRUE(assemble_pixel_shader(text, s, error)) << slot << ": " << error;
  }
}

// Runs a shader whose constants are c0..c3 and whose one texture returns (u, v, 0.25, 0.75).
struct ShaderRun {
  // Kept from one call to the next, so temporaries may still hold an earlier body's values. Bodies
  // can't see them, because the assembler refuses to read a component before it is written.
  std::unique_ptr<ShaderRegisters> r = std::make_unique<ShaderRegisters>();
  std::array<std::array<float, 4>, kShaderConstants> constants{};

  // Stands in for the texture: u and v come back as the first two components, so a result shows
  // which coordinates reached the sampler. It fills the whole span, whichever pixel the caller
  // looks at.
  static void sample(void*, int, int, const float* u, const float* v, SpanRegister& out) {
    for (size_t i = 0; i < static_cast<size_t>(kSpan); i++) {
      out.c[0][i] = u[i];
      out.c[1][i] = v[i];
      out.c[2][i] = 0.25f;
      out.c[3][i] = 0.75f;
    }
  }

  std::array<float, 4> operator()(const std::string& body) {
    PixelShader s;
    std::string error;
    const std::string source = "ps_2_0\ndcl t0.xy\ndcl_2d s0\n" + body;
    EXPECT_TRUE(assemble_pixel_shader(source, s, error)) << body << error;
    for (size_t k = 0; k < 4; k++) r->texcoord[0].c[k].fill(k == 0 ? 0.5f : (k == 1 ? 0.125f : 0));
    // Takes the shader as well as the constants, since a def must win over the caller's value: c3
    // is zero here, yet "def c3, 9, 8, 7, 6" must read as 9, 8, 7, 6.
    broadcast_constants(s, constants, *r);
    const SpanRegister& out = *run_pixel_shader(s, {sample, nullptr}, *r);
    // Inputs are equal across the span, so pixel 5 speaks for the others.
    return {out.c[0][5], out.c[1][5], out.c[2][5], out.c[3][5]};
  }
};

TEST(ShaderInterpreter, EachInstructionWithSwizzleMaskNegationAndSaturation) {
  ShaderRun run;
  run.constants[0] = {1, 2, 3, 4};
  run.constants[1] = {0.5f, -0.25f, 4, 0.1f};
  run.constants[2] = {-1, 0, 1, 2};
  struct Case {
    const char* body;
    std::array<float, 4> want;
  };
  // Some values worked out: lrp with 0.5 gives the mean of c0 and c2, (1 - 1) / 2 = 0 up to (4 +
  // 2) / 2 = 3. cmp picks c0 where c2 is zero or more, so only x, at -1, takes c1. rsq uses the
  // absolute value, hence 1 / sqrt(2) from -2. An instruction that writes its own source must read
  // everything first: "add r0, r0, r0.x" gives y = 2 + 1 = 3, not 2 + 2.
  const Case cases[] = {
      {"mov oC0, c0.wzyx\n", {4, 3, 2, 1}},
      {"mov r0, c2\nmov r0.xz, c0.y\nmov oC0, r0\n", {2, 0, 2, 2}},
      {"add oC0, c0, -c1\n", {0.5f, 2.25f, -1, 3.9f}},
      {"sub_sat oC0, c0, c1.z\n", {0, 0, 0, 0}},
      {"mul_sat oC0, c1, c0\n", {0.5f, 0, 1, 0.4f}},
      {"mad oC0, c0, c1, c2\n", {-0.5f, -0.5f, 13, 2.4f}},
      {"lrp oC0, c1.x, c0, c2\n", {0, 1, 2, 3}},
      {"cmp oC0, c2, c0, c1\n", {0.5f, 2, 3, 4}},
      {"dp3 oC0, c0, c2\n", {2, 2, 2, 2}},
      {"dp4 oC0, c0, c2\n", {10, 10, 10, 10}},
      {"rcp oC0, c0.w\n", {0.25f, 0.25f, 0.25f, 0.25f}},
      {"rsq oC0, -c2.w\n", {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)}},
      {"min oC0, c0, c2.w\n", {1, 2, 2, 2}},
      {"max oC0, c1, c2\n", {0.5f, 0, 4, 2}},
      {"abs oC0, c1\n", {0.5f, 0.25f, 4, 0.1f}},
      {"frc oC0, c1\n", {0.5f, 0.75f, 0, 0.1f}},
      {"texld r0, t0, s0\nmov oC0, r0\n", {0.5f, 0.125f, 0.25f, 0.75f}},
      {"texld r0, t0, s0\nmov r1, r0.yxwz\nmov oC0, r1\n", {0.125f, 0.5f, 0.75f, 0.25f}},
      {"mov r0, c0\nmov r0, r0.yxwz\nmov oC0, r0\n", {2, 1, 4, 3}},
      {"def c3, 9, 8, 7, 6\nmov oC0, c3\n", {9, 8, 7, 6}},
      // Masked writes keep the other components, whatever the instruction fills.
      {"mov r0, c0\ndp3 r0.x, c2, c2\nmov oC0, r0\n", {2, 2, 3, 4}},
      {"mov r0, c0\ntexld r1, t0, s0\nmov r1.xw, r0\nmov oC0, r1\n", {1, 0.125f, 0.25f, 4}},
      {"mov r0, c1\nadd r0.z, r0, c0\nmov oC0, r0\n", {0.5f, -0.25f, 7, 0.1f}},
      {"mov r0, c1\nmul_sat r0, r0, c0\nmov oC0, r0\n", {0.5f, 0, 1, 0.4f}},
      {"mov r0, c0\nadd r0, r0, r0.x\nmov oC0, r0\n", {2, 3, 4, 5}},
      {"mov r0, c0\nmov oC0, -r0\n", {-1, -2, -3, -4}},
  };
  for (const Case& c : cases) {
    const std::array<float, 4> got = run(c.body);
    for (size_t k = 0; k < 4; k++) EXPECT_NEAR(got[k], c.want[k], 1e-6) << c.body << " component " << k;
  }
}

TEST(ShaderInterpreter, SaturationTurnsNanIntoZero) {
  ShaderRun run;
  run.constants[0] = {0, 0, 0, 0};
  // The reciprocal of 0 is infinity in IEEE arithmetic, and infinity times 0 is NaN, which reaches
  // the saturating mov.
  const std::array<float, 4> got = run("rcp r0, c0.x\nmul r1, r0, c0\nmov_sat oC0, r1\n");
  // NaN equals nothing, itself included, so one that got through would fail here.
  for (float v : got) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace mv::render
