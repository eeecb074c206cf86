/*
 * Hashes a stream by collecting bytes into 64-byte blocks and folding each block into eight 32-bit
 * state words. The addData method keeps the incomplete rest in m_pending and hands whole blocks to
 * compress, which picks the processor's SHA instructions or the portable rounds; both leave the
 * same state. The result method feeds the padding through addData too, so it changes the state and
 * can be used once per object.
 */
#include "stores/samples/backup/sha256_digest.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELMORA_SHA_X86 1
#endif

namespace velmora {
namespace {

// One constant for each of the 64 rounds. The 16-byte alignment is required by _mm_load_si128,
// which reads them four at a time in the SHA instruction path.
alignas(16) constexpr uint32_t kRound[64] = {0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5,
    0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3,
    0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3,
    0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5,
    0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31; with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr uint32_t rotr(uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

void compressPortable(uint32_t *state, const uint8_t *blocks, size_t count)
{
    for (size_t b = 0; b < count; ++b, blocks += 64) {
        uint32_t w[64];
        // SHA-256 reads words with the highest byte first, whatever the machine's order: bytes 01
        // 02 03 04 become 0x01020304.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(blocks[4 * i]) << 24 | uint32_t(blocks[4 * i + 1]) << 16
                | uint32_t(blocks[4 * i + 2]) << 8 | uint32_t(blocks[4 * i + 3]);
        // Each further word comes from four earlier ones, 2, 7, 15 and 16 places back, so the
        // words must be made in rising order. Sums wrap at 32 bits, as the algorithm demands.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state[0], bb = state[1], c = state[2], d = state[3], e = state[4],
                 f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g))
                + kRound[i] + w[i];
            const uint32_t t2
                = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
            // The variables shift from h down to a, so each old value is read before it is
            // overwritten; e and a take the new sums.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += bb;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef VELMORA_SHA_X86
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithShaInstructions(
    uint32_t *state, const uint8_t *blocks, size_t count)
{
    // Reverses the bytes inside each 32-bit lane, because x86 loads words with the lowest byte
    // first and the message has the highest first.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The SHA instructions want the state as the pairs ABEF and CDGH instead of the stored order a
    // to h. The shuffles, the align and the blend regroup it once before the first block. Letters
    // in these notes run from the highest lane to the lowest.
    __m128i tmp
        = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[0])), 0xB1);
    __m128i state1
        = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[4])), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0); // CDGH
    for (size_t b = 0; b < count; ++b, blocks += 64) {
        const __m128i abefSaved = state0;
        const __m128i cdghSaved = state1;
        // A ring of four vectors holds the latest 16 message words; group g uses w[g % 4].
        __m128i w[4];
        for (int g = 0; g < 16; ++g) {
            // Four rounds per group. The next group's message words are made between the two
            // round pairs, from words not yet changed by this group's first schedule step.
            if (g < 4)
                w[g] = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(blocks + 16 * g)), byteSwap);
            __m128i message = _mm_add_epi32(
                w[g % 4], _mm_load_si128(reinterpret_cast<const __m128i *>(&kRound[4 * g])));
            // Does two rounds with the low two message words and returns the new ABEF, while the
            // old ABEF serves as the new CDGH. The two variables therefore swap roles here and
            // swap back at the second call.
            state1 = _mm_sha256rnds2_epu32(state1, state0, message);
            // Finishes the words of the next group. At g = 3 this turns w[0] into words 16 to 19,
            // and at g = 14 it makes the last ones, 60 to 63.
            if (g >= 3 && g <= 14)
                w[(g + 1) % 4] = _mm_sha256msg2_epu32(
                    _mm_add_epi32(w[(g + 1) % 4], _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4)),
                    w[g % 4]);
            // Moves the upper two words down, since the round instruction reads only the lower
            // two.
            message = _mm_shuffle_epi32(message, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, message);
            if (g >= 1 && g <= 12)
                w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
        }
        state0 = _mm_add_epi32(state0, abefSaved);
        state1 = _mm_add_epi32(state1, cdghSaved);
    }
    // Undoes the regrouping, so that a lands in state[0] and h in state[7], as compressPortable
    // leaves them.
    tmp = _mm_shuffle_epi32(state0, 0x1B); // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1); // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0); // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8); // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[4]), state1);
}

bool hasShaInstructions()
{
    // Asked once and remembered. The check must come before the call, because a processor without
    // these instructions would stop the program on the first of them.
    static const bool has = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

} // namespace

Sha256Digest::Sha256Digest()
    : m_state {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
        0x5be0cd19}
{
}

void Sha256Digest::compress(const uint8_t *blocks, size_t count)
{
#ifdef VELMORA_SHA_X86
    if (hasShaInstructions()) {
        compressWithShaInstructions(m_state.data(), blocks, count);
        return;
    }
#endif
    compressPortable(m_state.data(), blocks, count);
}

void Sha256Digest::addData(const char *data, size_t length)
{
    auto *bytes = reinterpret_cast<const uint8_t *>(data);
    m_totalLength += length;
    if (m_pendingLength > 0) {
        // Between calls m_pendingLength is below 64. With 50 bytes waiting and 100 new ones, 14
        // complete the block, 64 are compressed straight from the input and 22 wait for the next
        // call.
        const size_t take = std::min(length, 64 - m_pendingLength);
        std::memcpy(m_pending.data() + m_pendingLength, bytes, take);
        m_pendingLength += take;
        bytes += take;
        length -= take;
        if (m_pendingLength < 64)
            return;
        compress(m_pending.data(), 1);
        m_pendingLength = 0;
    }
    if (length >= 64) {
        compress(bytes, length / 64);
        bytes += length / 64 * 64;
        length %= 64;
    }
    std::memcpy(m_pending.data(), bytes, length);
    m_pendingLength = length;
}

QByteArray Sha256Digest::result()
{
    // Read before the padding is added, because addData raises m_totalLength for the padding as
    // well.
    const uint64_t bits = m_totalLength * 8;
    uint8_t tail[72] = {0x80};
    // Pads up to 8 bytes before a block end, where the length goes. With 3 bytes waiting, 53 + 8
    // fill one block; with 60 waiting, the length no longer fits and 60 + 8 run into a second
    // block. The longest case is 56 waiting, 64 + 8 = 72, the size of tail.
    const size_t padding = (m_pendingLength < 56 ? 56 : 120) - m_pendingLength;
    for (int i = 0; i < 8; ++i)
        tail[padding + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
    addData(reinterpret_cast<const char *>(tail), padding + 8);
    QByteArray out(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = char(m_state[size_t(i)] >> (24 - 8 * j));
    return out;
}

} // namespace velmora
