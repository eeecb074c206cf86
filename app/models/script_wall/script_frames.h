#pragma once

// The script worker's frames, the one place both sides read and write them: a frame is a 4-byte
// little-endian length, a type byte and its payload. Values cross as host values without
// functions or futures; a host function is a slot the worker calls back through.

#include "models/script/interpreter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::script::wall {

enum class FrameType : uint8_t {
    // host -> worker
    Request = 'R', // compile (and run) one program
    Answer = 'A', // the answer to a host call
    // worker -> host
    Ready = 'H', // started; the bounds it could not set
    Notify = 'N', // a host call without an answer (a log line, print)
    Call = 'C', // a host call that waits for an answer
    Item = 'I', // one run's result
    CompileFailed = 'E',
    // Compiling reached the request's heap cap or deadline: every run ends so, as a run would.
    CompileStopped = 'S',
    Done = 'D', // the request is over
};

inline constexpr size_t kFrameHeader = 5;
// The longest notification (a log or print line, cut to fit by the worker) and host call (its
// arguments) a frame may carry; results and requests are bounded by the run's heap instead.
inline constexpr size_t kMaxNotifyPayload = size_t(2) << 20;
inline constexpr size_t kMaxCallPayload = size_t(32) << 20;
inline constexpr size_t kMaxSmallPayload = size_t(64) << 10; // a start, an end
// A value may nest this many lists or maps, no more, on either side.
inline constexpr int kMaxValueDepth = kMaxHostValueDepth;

// What a value costs the host that reads it, as its allocator counts it: the host's own copy and
// the copy its caller makes (the program's values, with a text's UTF-16). Both sides count it
// alike before anything is made. A node's slot on both sides and a map entry's share of the
// caller's index; a list's or map's own blocks; a text's bytes once as read and twice as UTF-16,
// with its two blocks' headers.
inline constexpr size_t kNodeCost = 80;
inline constexpr size_t kContainerCost = 128;
inline constexpr size_t kEntryCost = 16;
inline constexpr size_t textCost(size_t bytes)
{
    // A short text is held within its host value's slot; a long one's blocks are mapped whole
    // pages.
    return bytes == 0 ? 0 : bytes < 16 ? 2 * bytes + 40 : 3 * bytes + bytes / 512 + 56;
}

// What may cross the wall for one request, in each direction. The worker keeps to it, so a
// script that passes a bound gets a clear error; the host counts it again as it reads, and a
// worker that passes it is killed.
struct WallBudget
{
    // From the worker: one host call's arguments, and all of a run's calls.
    size_t callCost = size_t(4) << 20;
    size_t callsCost = size_t(16) << 20;
    // One run's result, and all the results of the request: what the host holds of them at its
    // peak, with room beside it for the request's own work under 64 MiB.
    size_t resultCost = size_t(52) << 20;
    size_t resultsCost = size_t(52) << 20;
    // All the request's notifications (log and print lines), in frame bytes.
    size_t noticeBytes = size_t(8) << 20;
    // To the worker: one answer to a call, and the answers the host holds at once (queued and
    // not yet written to the worker) beside the first.
    size_t answerBytes = size_t(32) << 20;
    size_t answersBytes = size_t(8) << 20;
};

// A host function slot of a request: a notification, or a call that returns a future.
struct FunctionSlot
{
    std::string name;
    bool answers = false;
};

struct Segment
{
    std::string text;
    std::string file;
    int firstLine = 1;
    std::string library;
};

// One argument of a run: a value, or the request's function slot `slot`.
struct Argument
{
    HostValue value;
    int slot = -1;
};

struct Request
{
    std::vector<Segment> segments;
    bool asProgram = false; // compileProgram over the segments' libraries
    bool compileOnly = false;
    std::string libraryUri; // callFunction's library when asProgram
    std::string entry;
    std::vector<FunctionSlot> slots;
    int printSlot = -1; // the slot print() lines go to
    std::vector<std::vector<Argument>> runs; // each run's arguments
    RunLimits limits;
    bool stopAtTimeout = true; // a run that times out or runs out of memory ends the batch
    // DateTime.now() is the worker's clock plus this: the host's clock may not be the system's.
    int64_t clockOffsetMicros = 0;
    WallBudget budget;
};

struct Item
{
    uint32_t index = 0;
    RunResult result;
};

// A value that a frame cannot hold (a function, a future) or nested too deep.
struct EncodeError
{
    std::string message;
};

// A text's size in UTF-8 as the worker reads it (a lone surrogate 3 bytes), counted without
// converting it: a host checks a source against the cap before it makes anything of it.
size_t utf8Size(std::u16string_view text);

// A text from the worker as the script had it, into `out` (room for text.size() units): the
// worker writes a lone surrogate as the three bytes of its code unit, which a UTF-8 reader would
// make three replacement characters of. The units written.
size_t utf16FromWorker(std::string_view text, char16_t *out);
// Whether a text holds such a surrogate (else any UTF-8 reader reads it alike).
bool hasLoneSurrogate(std::string_view text);

// The worker's refusal of a source over the cap (kMaxSourceBytes), naming the user's own text:
// its file and its first line's start.
CompileError sourceTooLarge(std::u16string_view userText, const std::string &file, int line);

// Writers: the whole frame, header included. Throws EncodeError. `cost`, when given, is what the
// frame's values cost the host (kNodeCost, textCost).
std::string requestFrame(const Request &request);
std::string answerFrame(uint64_t callId, bool ok, const HostValue &value, const std::string &error);
std::string readyFrame(const std::vector<std::string> &unsetBounds);
std::string notifyFrame(int slot, const HostCall &call);
std::string callFrame(uint64_t callId, int slot, const HostCall &call, size_t *cost = nullptr);
std::string itemFrame(uint32_t index, const RunResult &result, size_t *cost = nullptr);
std::string compileFailedFrame(const CompileError &error);
std::string compileStoppedFrame(const RunResult &result); // its status and error
std::string doneFrame();

// Readers of a payload (the bytes after the header); nothing when the payload is malformed.
std::optional<Request> readRequest(std::string_view payload);
struct AnswerPayload
{
    uint64_t callId = 0;
    bool ok = false;
    HostValue value;
    std::string error;
};
std::optional<AnswerPayload> readAnswer(std::string_view payload);
std::optional<std::vector<std::string>> readReady(std::string_view payload);
struct CallPayload
{
    uint64_t callId = 0; // 0 for a notification
    int slot = 0;
    HostCall call;
};
// The readers of values stop, and give nothing, once what they made would cost over `maxCost`;
// `cost` is what they made.
std::optional<CallPayload> readNotify(std::string_view payload);
std::optional<CallPayload> readCall(
    std::string_view payload, size_t maxCost = SIZE_MAX, size_t *cost = nullptr);
std::optional<Item> readItem(
    std::string_view payload, size_t maxCost = SIZE_MAX, size_t *cost = nullptr);
std::optional<CompileError> readCompileFailed(std::string_view payload);
std::optional<RunResult> readCompileStopped(std::string_view payload);

// Reads frames from a byte stream, refusing a length over `maxPayload` (or the type's own
// bound) or an unknown type.
class FrameReader
{
public:
    explicit FrameReader(size_t maxPayload) : m_max(maxPayload) { }
    void append(const char *data, size_t size) { m_buffer.append(data, size); }
    enum class Next { Frame, More, Malformed };
    // A frame's type and payload when a whole one is buffered; the payload is the reader's own
    // bytes, good until the next call.
    Next next(FrameType &type, std::string_view &payload);
    // Results and calls longer than these are refused too.
    void limit(size_t maxItem, size_t maxCall)
    {
        m_maxItem = maxItem;
        m_maxCall = maxCall;
    }
    // Gives back the bytes of frames already read.
    void release();
    std::string problem() const { return m_problem; }

private:
    size_t m_max;
    size_t m_maxItem = SIZE_MAX;
    size_t m_maxCall = SIZE_MAX;
    std::string m_buffer;
    size_t m_offset = 0;
    std::string m_problem;
};

} // namespace velmora::script::wall
