#pragma once
// Four boxes side by side (one float lane each) and a segment tested against all four at once:
// the inner step of the query trees' walk. The slab test of crossesBox() in query_tree.h,
// lane by lane, with the same arithmetic in the same order; SSE where the target has it, a
// plain loop elsewhere.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rh {

struct alignas(16) Lanes4 {
  btScalar minX[4] = {0, 0, 0, 0};
  btScalar minY[4] = {0, 0, 0, 0};
  btScalar minZ[4] = {0, 0, 0, 0};
  btScalar maxX[4] = {0, 0, 0, 0};
  btScalar maxY[4] = {0, 0, 0, 0};
  btScalar maxZ[4] = {0, 0, 0, 0};

  void set(int lane, const btVector3& min, const btVector3& max) {
    minX[lane] = min.x();
    minY[lane] = min.y();
    minZ[lane] = min.z();
    maxX[lane] = max.x();
    maxY[lane] = max.y();
    maxZ[lane] = max.z();
  }
};

// The segment from + dir * t, given by `from` and the component-wise inverse of `dir`; every
// box is grown by the bounds of the shape swept along it (castMin..castMax, zero for a ray).
class LaneRay {
 public:
  LaneRay(const btVector3& from, const btVector3& inv, const btVector3& castMin,
          const btVector3& castMax)
      : from_(from), inv_(inv), castMin_(castMin), castMax_(castMax) {}

  // Bit i set when box i is crossed for some t in [0, t1]; enters[i] is where (0 when the
  // segment starts inside). Lanes not set leave their enters[] value unspecified.
  unsigned crosses(const Lanes4& b, btScalar t1, btScalar* enters) const {
#if defined(__SSE2__) && !defined(BT_USE_DOUBLE_PRECISION)
    const __m128 nearX = axisNear(b.minX, b.maxX, 0);
    const __m128 farX = axisFar(b.minX, b.maxX, 0);
    const __m128 nearY = axisNear(b.minY, b.maxY, 1);
    const __m128 farY = axisFar(b.minY, b.maxY, 1);
    const __m128 nearZ = axisNear(b.minZ, b.maxZ, 2);
    const __m128 farZ = axisFar(b.minZ, b.maxZ, 2);
    const __m128 enter = _mm_max_ps(_mm_max_ps(nearX, nearY), _mm_max_ps(nearZ, _mm_setzero_ps()));
    const __m128 exit = _mm_min_ps(_mm_min_ps(farX, farY), _mm_min_ps(farZ, _mm_set1_ps(t1)));
    _mm_store_ps(enters, enter);
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(enter, exit)));
#else
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i) {
      const btScalar lo[3] = {b.minX[i], b.minY[i], b.minZ[i]};
      const btScalar hi[3] = {b.maxX[i], b.maxY[i], b.maxZ[i]};
      btScalar enter = 0;
      btScalar exit = t1;
      btScalar nears[3];
      btScalar fars[3];
      for (int a = 0; a < 3; ++a) {
        const btScalar n = (lo[a] - castMax_[a] - from_[a]) * inv_[a];
        const btScalar f = (hi[a] - castMin_[a] - from_[a]) * inv_[a];
        nears[a] = std::min(n, f);
        fars[a] = std::max(n, f);
      }
      enter = std::max(std::max(nears[0], nears[1]), std::max(nears[2], enter));
      exit = std::min(std::min(fars[0], fars[1]), std::min(fars[2], exit));
      enters[i] = enter;
      if (enter <= exit) mask |= 1u << i;
    }
    return mask;
#endif
  }

 private:
#if defined(__SSE2__) && !defined(BT_USE_DOUBLE_PRECISION)
  // (min - castMax - from) * inv and (max - castMin - from) * inv on one axis, then the
  // smaller of the two (near) or the larger (far).
  __m128 slabLo(const btScalar* min, int a) const {
    return _mm_mul_ps(
        _mm_sub_ps(_mm_sub_ps(_mm_load_ps(min), _mm_set1_ps(castMax_[a])), _mm_set1_ps(from_[a])),
        _mm_set1_ps(inv_[a]));
  }
  __m128 slabHi(const btScalar* max, int a) const {
    return _mm_mul_ps(
        _mm_sub_ps(_mm_sub_ps(_mm_load_ps(max), _mm_set1_ps(castMin_[a])), _mm_set1_ps(from_[a])),
        _mm_set1_ps(inv_[a]));
  }
  __m128 axisNear(const btScalar* min, const btScalar* max, int a) const {
    return _mm_min_ps(slabLo(min, a), slabHi(max, a));
  }
  __m128 axisFar(const btScalar* min, const btScalar* max, int a) const {
    return _mm_max_ps(slabLo(min, a), slabHi(max, a));
  }
#endif

  btVector3 from_;
  btVector3 inv_;
  btVector3 castMin_;
  btVector3 castMax_;
};

}  // namespace rh
