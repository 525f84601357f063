/*
 * Steps the particle simulation without any device and checks emission, flight, fading and death.
 * Update moves particles between two linked lists, Live and Spare, so tests follow records by
 * address and check that none is lost. Expected launch values come from a second generator started
 * with the same seed and drawn in the same order. Time is the shared ParticleClock, which Update
 * advances by the elapsed time it is given; zero elapsed time therefore emits without moving
 * anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/random.h"
#include "particles/zel_particle.h"
#include "program_random.h"

namespace {

const D3DXCOLOR kEmit(0.5f, 0.5f, 0.5f, 1.0f);
const D3DXCOLOR kFade(0.5f, 0.25f, 0.25f, 1.0f);
const D3DXVECTOR3 kOrigin(0, 0, 0);

class ParticleUpdate : public ::testing::Test {
 protected:
  // Both are shared by the whole program: 777 must match the seed of the expected draws, and
  // launch times are checked against a clock that starts at 0.
  void SetUp() override {
    RandomSeed(777);
    ParticleClock = 0.0f;
  }
  // Copies the chain into a vector in list order, newest particle first. A null head gives an
  // empty vector.
  static std::vector<const TParticle*> List(const TParticle* head) {
    std::vector<const TParticle*> out;
    for (; head; head = head->Next) out.push_back(head);
    return out;
  }
  // The null wrapper is enough because Update does not need a vertex buffer. The last argument is
  // the most particles that can be alive, here 200.
  TzelParticle system{nullptr, 512, 1024, 200};
};

TEST_F(ParticleUpdate, EmitsWithVelocitiesFromTheSharedGenerator) {
  system.Spread = 2.0f;
  qvtest::ProgramRandom draws{777};
  ASSERT_EQ(system.Update(3, kEmit, 0.25f, kFade, 9.0f, D3DXVECTOR3(1, 2, 3)), S_OK);
  ASSERT_EQ(system.Count, 3u);
  const std::vector<const TParticle*> live = List(system.Live);
  ASSERT_EQ(live.size(), 3u);
  // The newest particle heads the list.
  for (int i = 2; i >= 0; --i) {
    // The order of the draws matters: direction around the axis, then a tilt of up to 45 degrees,
    // then the upward speed factor. Spread scales the sideways parts and the launch speed of 9
    // scales only the upward one.
    const double a1 = draws.Real() * std::numbers::pi * 2.0, a2 = draws.Real() * std::numbers::pi * 0.25, r = draws.Real();
    const TParticle* p = live[i];
    EXPECT_NEAR(p->Vel0.x, std::cos(a1) * std::sin(a2) * 2.0, 1e-6);
    EXPECT_NEAR(p->Vel0.z, std::sin(a1) * std::sin(a2) * 2.0, 1e-6);
    EXPECT_NEAR(p->Vel0.y, std::cos(a2) * r * 9.0, 1e-5);
    EXPECT_EQ(p->Mirror, 0);
    EXPECT_EQ(p->Pos0, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(p->Pos, p->Pos0);
    EXPECT_EQ(p->Vel, p->Vel0);
    EXPECT_EQ(p->Fade, 1.0f);
    // The clock has moved on before emission, so a new particle is born at 0.25 with age 0 and
    // still stands at its start.
    EXPECT_EQ(p->Time0, 0.25f);
    EXPECT_EQ(p->Diffuse.g, kEmit.g);
    EXPECT_EQ(p->FadeColor.g, kFade.g);
  }
  EXPECT_EQ(RandomState(), draws.State()) << "three draws per particle without mirroring";
}

TEST_F(ParticleUpdate, MirroringDrawsOneMoreNumberFirst) {
  system.RandomMirror = true;
  qvtest::ProgramRandom draws{777};
  system.Update(40, kEmit, 0.0f, kFade, 9.0f, kOrigin);
  const std::vector<const TParticle*> live = List(system.Live);
  std::set<int> seen;
  for (int i = 39; i >= 0; --i) {
    // The mirror choice comes before the two angles and the speed, so those three numbers are
    // skipped to stay in step.
    const uint32_t mirror = draws.Below(2);
    draws.Next();
    draws.Next();
    draws.Next();
    EXPECT_EQ(live[i]->Mirror, mirror);
    seen.insert(live[i]->Mirror);
  }
  EXPECT_EQ(RandomState(), draws.State());
  EXPECT_EQ(seen.size(), 2u) << "both kinds occur";
}

TEST_F(ParticleUpdate, MovesOnABallisticPathAndFades) {
  system.Update(1, kEmit, 0.5f, kFade, 9.0f, kOrigin);
  const TParticle* p = system.Live;
  const D3DXVECTOR3 v0 = p->Vel0;
  system.Update(0, kEmit, 0.125f, kFade, 9.0f, kOrigin);
  system.Update(0, kEmit, 0.125f, kFade, 9.0f, kOrigin);
  ASSERT_EQ(system.Live, p);
  // Position is worked out from the age, two steps of 0.125, and compared with the closed formula
  // for gravity 10, half of which gives the 5.
  const float t = 0.25f;
  EXPECT_FLOAT_EQ(p->Pos.x, v0.x * t);
  EXPECT_FLOAT_EQ(p->Pos.z, v0.z * t);
  EXPECT_FLOAT_EQ(p->Pos.y, v0.y * t - 5.0f * t * t);
  EXPECT_FLOAT_EQ(p->Vel.y, v0.y - 10.0f * t);
  EXPECT_EQ(p->Vel.x, v0.x) << "only the vertical speed changes";
  // Fade loses a quarter per second: 1 - 0.25 * 0.25 = 0.9375 after these two steps.
  EXPECT_FLOAT_EQ(p->Fade, 1.0f - 2 * 0.125f * 0.25f);
  // Ten more seconds would take the fade to 0.9375 - 2.5, well below zero, and drop the particle
  // far under the floor. It moves to the spare list with its last values still readable.
  system.Update(0, kEmit, 10.0f, kFade, 9.0f, kOrigin);
  EXPECT_EQ(system.Count, 0u);
  EXPECT_EQ(system.Spare->Fade, 0.0f) << "fade stops at 0";
}

TEST_F(ParticleUpdate, NothingToEmitLeavesTheLiveOnesMovingAndDying) {
  system.Update(50, kEmit, 0.01f, kFade, 9.0f, kOrigin);
  ASSERT_EQ(system.Count, 50u);
  const uint32_t state = RandomState();
  uint32_t previous = system.Count;
  // 200 frames of 0.02 are 4 seconds. A launch at up to 9 is back down after at most 9 / 5 = 1.8
  // seconds, so the limit only guards against a particle that never dies.
  for (int frame = 0; frame < 200 && system.Count > 0; ++frame) {
    system.Update(0, kEmit, 0.02f, kFade, 9.0f, kOrigin);
    EXPECT_LE(system.Count, previous);
    previous = system.Count;
  }
  EXPECT_EQ(system.Count, 0u);
  EXPECT_EQ(system.Live, nullptr);
  // Each dead record must end up in the spare list, or the system would slowly lose room for new
  // particles.
  EXPECT_EQ(List(system.Spare).size(), 50u);
  EXPECT_EQ(RandomState(), state) << "no numbers drawn without emission";
}

TEST_F(ParticleUpdate, FullSystemEmitsOnlyAfterDeathsAndReusesRecords) {
  TzelParticle small(nullptr, 8, 16, 5);
  small.Update(100, kEmit, 0.01f, kFade, 9.0f, kOrigin);
  EXPECT_EQ(small.Count, 5u);
  const std::vector<const TParticle*> first = List(small.Live);
  small.Update(100, kEmit, 0.01f, kFade, 9.0f, kOrigin);
  EXPECT_EQ(small.Count, 5u);
  // Compares addresses in order, so a particle replaced by a new one would be noticed even with
  // the count unchanged.
  EXPECT_EQ(List(small.Live), first) << "no emission while full";

  small.Update(0, kEmit, 100.0f, kFade, 9.0f, kOrigin);  // everything falls below the floor
  ASSERT_EQ(small.Count, 0u);
  small.Update(3, kEmit, 0.0f, kFade, 9.0f, kOrigin);
  EXPECT_EQ(small.Count, 3u);
  const std::set<const TParticle*> old(first.begin(), first.end());
  for (const TParticle* p : List(small.Live)) EXPECT_TRUE(old.count(p)) << "spare records are reused";
  // Five records exist in all, so three reused ones leave two spare.
  EXPECT_EQ(List(small.Spare).size(), 2u);
}

TEST_F(ParticleUpdate, RaisedOffsetIsTheFloor) {
  system.Offset = D3DXVECTOR3(0, 2, 0);
  // Fills the system to its limit of 200 with no time passing, so each particle still stands at
  // the offset.
  system.Update(200, kEmit, 0.0f, kFade, 9.0f, kOrigin);
  for (const TParticle* p : List(system.Live)) ASSERT_EQ(p->Pos0, D3DXVECTOR3(0, 2, 0));
  const float dt = 0.1f;
  // In 0.1 seconds gravity takes away 5 * 0.01 = 0.05, so a particle needs an upward speed of at
  // least 0.5 to be on or above the floor.
  system.Update(0, kEmit, dt, kFade, 9.0f, kOrigin);
  int slow = 0;
  for (const TParticle* p : List(system.Spare)) {
    EXPECT_LT(p->Pos.y, 2.0f);
    EXPECT_LT(p->Vel0.y * dt - 5.0f * dt * dt, 0.0f) << "only particles launched too slowly die at once";
    ++slow;
  }
  for (const TParticle* p : List(system.Live)) EXPECT_GE(p->Pos.y, 2.0f);
  EXPECT_GT(slow, 0);
  // The dead and the living must still add up to everything emitted.
  EXPECT_EQ(system.Count + slow, 200u);
}

TEST_F(ParticleUpdate, MirroredParticleFliesThroughTheOrigin) {
  system.Offset = D3DXVECTOR3(0, 2, 0);
  system.RandomMirror = true;
  system.Update(20, kEmit, 0.0f, kFade, 9.0f, kOrigin);
  const TParticle* mirrored = nullptr;
  for (const TParticle* p : List(system.Live))
    if (p->Mirror == 1 && p->Vel0.y > 4.0f) mirrored = p;
  ASSERT_NE(mirrored, nullptr);
  EXPECT_EQ(mirrored->Pos, D3DXVECTOR3(0, 2, 0)) << "drawn at its emit position in its first frame";

  bool died = false;
  for (int frame = 1; frame < 500 && !died; ++frame) {
    system.Update(0, kEmit, 0.01f, kFade, 9.0f, kOrigin);
    // Age is the shared clock less the birth time, just as the system sees it, so rounding from
    // adding up 0.01 does not spoil the comparison.
    const float t = ParticleClock - mirrored->Time0;
    const float unmirrored = 2.0f + mirrored->Vel0.y * t - 5.0f * t * t;
    bool alive = false;
    for (const TParticle* p : List(system.Live)) alive |= p == mirrored;
    // Once moving, the particle is the ordinary path negated through the origin: it jumps to about
    // -2, sinks, then climbs back.
    EXPECT_FLOAT_EQ(mirrored->Pos.y, -unmirrored);
    EXPECT_FLOAT_EQ(mirrored->Pos.x, -mirrored->Vel0.x * t);
    // It dies when the ordinary path passes below -2, which is the mirrored particle rising above
    // +2. Launched at 4.5 that takes about 1.45 seconds, within the 5 seconds the loop allows.
    EXPECT_EQ(alive, !(unmirrored < -2.0f)) << "frame " << frame;
    died = !alive;
  }
  EXPECT_TRUE(died);
}

TEST_F(ParticleUpdate, ClockIsSharedByAllSystems) {
  TzelParticle other(nullptr, 8, 16, 5);
  // This system emits nothing, yet its 0.5 still moves the clock, so the other system's particle
  // is born at 0.75 and not at 0.25.
  system.Update(0, kEmit, 0.5f, kFade, 9.0f, kOrigin);
  other.Update(1, kEmit, 0.25f, kFade, 9.0f, kOrigin);
  EXPECT_EQ(ParticleClock, 0.75f);
  EXPECT_EQ(other.Live->Time0, 0.75f);
}

TEST(StreakSteps, GrowWithSquaredSpeed) {
  struct Case {
    float squaredSpeed;
    uint32_t steps;
  };
  for (const Case c : {Case{0.0f, 2}, Case{0.999f, 2}, Case{1.0f, 3}, Case{3.99f, 3}, Case{4.0f, 4}, Case{9.0f, 5},
                       Case{12.25f, 6}, Case{16.0f, 7}, Case{20.24f, 7}, Case{20.25f, 8}, Case{1000.0f, 8}}) {
    EXPECT_EQ(StreakSteps(c.squaredSpeed), c.steps) << c.squaredSpeed;
  }
}

}  // namespace
