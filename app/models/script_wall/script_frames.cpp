/*
 * Turns requests, host calls, results and errors into length-prefixed frames and back again. A
 * frame function fills one Writer, whose finish() puts the payload length into the header; the
 * matching read function walks a Reader over the payload in the same field order, so the two must
 * change together. A Reader's failure sticks, so most fields are decoded without a check and
 * atEnd() decides at the end, refusing leftover bytes too. Writer and Reader add up the same cost
 * for the same values. FrameReader cuts a byte stream into the payloads those functions take, and
 * the text helpers convert between UTF-16 and the worker's UTF-8.
 */
#include "models/script_wall/script_frames.h"

#include <algorithm>
#include <cstring>

namespace velmora::script::wall {

namespace {

// The numbers themselves go on the wire, TagNull as 0 up to TagOpaque as 9, so inserting or
// reordering a tag changes the format. A new one needs a case in both Writer::value and
// Reader::value.
enum Tag : uint8_t {
    TagNull,
    TagFalse,
    TagTrue,
    TagInt,
    TagDouble,
    TagString,
    TagList,
    TagMap,
    TagDateTime,
    TagOpaque,
};

// Builds one frame in one buffer and keeps the cost of its values beside it. Good for a single
// frame, since finish() moves the buffer out.
class Writer
{
public:
    explicit Writer(FrameType type)
    {
        // The four length bytes stay zero until finish() knows the payload's size.
        m_out.resize(kFrameHeader);
        m_out[4] = char(type);
    }
    void u8(uint8_t v) { m_out.push_back(char(v)); }
    // Shifts make the bytes little-endian on any machine: 0x0102 goes out as 02 01 00 00.
    void u32(uint32_t v)
    {
        char b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        m_out.append(b, 4);
    }
    void u64(uint64_t v)
    {
        char b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = char((v >> (8 * i)) & 0xff);
        m_out.append(b, 8);
    }
    void i64(int64_t v) { u64(uint64_t(v)); }
    void f64(double v)
    {
        uint64_t bits;
        // The bit pattern is copied, not converted, so negative zero, infinities and NaN arrive as
        // they were.
        std::memcpy(&bits, &v, 8);
        u64(bits);
    }
    // A 4-byte length, then the raw bytes without a terminator, so a zero byte inside the text
    // survives. A 20-byte text takes 24 bytes of frame but adds 3 * 20 + 0 + 56 = 116 to the cost.
    void str(std::string_view s)
    {
        // Tested before the cast below, which would drop the high bits and leave the reader out of
        // step with the bytes.
        if (s.size() > UINT32_MAX)
            throw EncodeError {"a text too long for a frame"};
        u32(uint32_t(s.size()));
        m_out.append(s);
        m_cost += textCost(s.size());
    }
    // Values and texts count; bare numbers such as a call id or a slot add nothing.
    size_t cost() const { return m_cost; }
    void value(const HostValue &v, int depth = 0)
    {
        const bool container = v.kind() == HostValue::List || v.kind() == HostValue::Map;
        // A container may sit at depths 0 to kMaxValueDepth - 1 and a plain value one deeper. Were
        // the limit 3, [[[1]]] would pass, while the innermost list of [[[[]]]] is at depth 3 and
        // is refused.
        if (depth > kMaxValueDepth || (container && depth >= kMaxValueDepth))
            throw EncodeError {"a value nested too deep to pass"};
        // A list of three ints costs 80 + 128 for itself and 3 * 80 for its items, 448 in all.
        m_cost += kNodeCost + (container ? kContainerCost : 0);
        switch (v.kind()) {
        case HostValue::Null:
            u8(TagNull);
            return;
        case HostValue::Bool:
            // The tag alone carries a bool, so no byte follows it.
            u8(std::get<bool>(v.v) ? TagTrue : TagFalse);
            return;
        case HostValue::Int:
            u8(TagInt);
            i64(std::get<int64_t>(v.v));
            return;
        case HostValue::Double:
            u8(TagDouble);
            f64(std::get<double>(v.v));
            return;
        case HostValue::String:
            u8(TagString);
            str(std::get<std::string>(v.v));
            return;
        case HostValue::List: {
            const auto &list = *std::get<HostValue::List>(v.v);
            u8(TagList);
            u32(uint32_t(list.size()));
            for (const HostValue &item : list)
                value(item, depth + 1);
            return;
        }
        case HostValue::Map: {
            const auto &map = *std::get<HostValue::Map>(v.v);
            u8(TagMap);
            u32(uint32_t(map.size()));
            // Comes on top of the node costs that the key and the item add for themselves below.
            m_cost += kEntryCost * map.size();
            for (const auto &[key, item] : map) {
                value(key, depth + 1);
                value(item, depth + 1);
            }
            return;
        }
        case HostValue::DateTime: {
            const auto &dt = std::get<HostDateTime>(v.v);
            u8(TagDateTime);
            i64(dt.microseconds);
            u8(dt.isUtc ? 1 : 0);
            return;
        }
        // Only the two texts cross; the reading side gets a HostOpaque made of them.
        case HostValue::Opaque: {
            const auto &o = v.opaque();
            u8(TagOpaque);
            str(o.type);
            str(o.text);
            return;
        }
        // The throw abandons the half-filled writer, so the caller gets no frame at all rather
        // than a cut one.
        default:
            throw EncodeError {"a function or a future cannot be passed"};
        }
    }
    // Positional values first, then name and value pairs, as Reader::call expects. Each argument
    // starts again at depth 0, so the nesting limit holds for each one separately.
    void call(const HostCall &c)
    {
        u32(uint32_t(c.positional.size()));
        for (const HostValue &v : c.positional)
            value(v);
        u32(uint32_t(c.named.size()));
        for (const auto &[name, v] : c.named) {
            str(name);
            value(v);
        }
    }
    std::string finish()
    {
        // The length leaves the header out: a frame with no payload is four zero bytes and its
        // type.
        const size_t payload = m_out.size() - kFrameHeader;
        if (payload > UINT32_MAX)
            throw EncodeError {"a frame too long"};
        for (int i = 0; i < 4; ++i)
            m_out[size_t(i)] = char((payload >> (8 * i)) & 0xff);
        return std::move(m_out);
    }

private:
    std::string m_out;
    size_t m_cost = 0;
};

// Every read checks what is left; a failed read leaves the reader failed for good.
class Reader
{
public:
    // The reader only views the bytes, so they must outlive it; the texts it returns are copies.
    // Without a maxCost the cost is counted but in effect unbounded.
    explicit Reader(std::string_view in, size_t maxCost = SIZE_MAX) : m_in(in), m_maxCost(maxCost)
    {
    }
    bool ok() const { return m_ok; }
    size_t cost() const { return m_cost; }
    // True only if no read failed and no byte is left over, which makes it the one test a read
    // function needs at its end.
    bool atEnd() const { return m_ok && m_pos == m_in.size(); }
    // Gives 0 once the reader has failed, as the other number reads do, so a result means nothing
    // until ok() or atEnd() has been asked.
    uint8_t u8()
    {
        if (!need(1))
            return 0;
        return uint8_t(m_in[m_pos++]);
    }
    uint32_t u32()
    {
        if (!need(4))
            return 0;
        uint32_t v = 0;
        // The inner cast to uint8_t matters where char is signed: a byte 0xff would otherwise
        // widen to 0xffffffff and overwrite the higher bytes.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(m_in[m_pos + size_t(i)])) << (8 * i);
        m_pos += 4;
        return v;
    }
    uint64_t u64()
    {
        if (!need(8))
            return 0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(uint8_t(m_in[m_pos + size_t(i)])) << (8 * i);
        m_pos += 8;
        return v;
    }
    int64_t i64() { return int64_t(u64()); }
    int32_t i32() { return int32_t(u32()); }
    double f64()
    {
        const uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    std::string str()
    {
        const uint32_t n = u32();
        // Both tests come before the copy, so a length of 4 GB claimed by a short payload fails
        // without allocating anything.
        if (!need(n) || !charge(textCost(n)))
            return {};
        std::string s(m_in.substr(m_pos, n));
        m_pos += n;
        return s;
    }
    // A count of items each taking at least `least` bytes: never more than the bytes left.
    uint32_t count(size_t least)
    {
        const uint32_t n = u32();
        // Multiplied in 64 bits so that the product cannot wrap. With 1500 bytes left, a count of
        // 1000 map entries needs at least 2000, so the reader fails and the caller gets 0 to
        // reserve and loop over.
        if (m_ok && uint64_t(n) * least > m_in.size() - m_pos)
            m_ok = false;
        return m_ok ? n : 0;
    }
    // Mirrors Writer::value tag by tag. After a failure it returns null or a partly filled value,
    // which the caller must drop.
    HostValue value(int depth = 0)
    {
        if (depth > kMaxValueDepth) {
            m_ok = false;
            return {};
        }
        const uint8_t tag = u8();
        // The same rule as the writer's: a list or map at the deepest level is refused once its
        // tag is known, before its items are read.
        if ((tag == TagList || tag == TagMap) && depth >= kMaxValueDepth) {
            m_ok = false;
            return {};
        }
        // A tag that could not be read comes back as 0, which is TagNull; charge() then fails as
        // well, so it isn't taken for a real null.
        if (!charge(kNodeCost + (tag == TagList || tag == TagMap ? kContainerCost : 0)))
            return {};
        switch (tag) {
        case TagNull:
            return {};
        case TagFalse:
            return HostValue(false);
        case TagTrue:
            return HostValue(true);
        case TagInt:
            return HostValue(i64());
        case TagDouble:
            return HostValue(f64());
        case TagString:
            return HostValue(str());
        case TagList: {
            // The smallest item is a bare tag of one byte, so the reserve below is bounded by the
            // bytes that really came.
            const uint32_t n = count(1);
            HostList list;
            list.reserve(n);
            for (uint32_t i = 0; i < n && m_ok; ++i)
                list.push_back(value(depth + 1));
            return HostValue(std::move(list));
        }
        case TagMap: {
            // Two bytes is the least an entry takes, one tag for the key and one for the item.
            const uint32_t n = count(2);
            if (!charge(kEntryCost * n))
                return {};
            HostMap map;
            map.reserve(n);
            for (uint32_t i = 0; i < n && m_ok; ++i) {
                // Key and item are read in statements of their own because C++ leaves the order of
                // evaluating arguments open; read inside the emplace_back call they could change
                // places. Entries are appended as they come, repeated keys included.
                HostValue key = value(depth + 1);
                HostValue item = value(depth + 1);
                map.emplace_back(std::move(key), std::move(item));
            }
            return HostValue(std::move(map));
        }
        case TagDateTime: {
            HostDateTime dt;
            dt.microseconds = i64();
            dt.isUtc = u8() != 0;
            return HostValue(dt);
        }
        case TagOpaque: {
            HostOpaque o;
            o.type = str();
            o.text = str();
            return HostValue(std::move(o));
        }
        // The length of an unknown tag's data can't be known, so nothing after it could be read
        // either.
        default:
            m_ok = false;
            return {};
        }
    }
    HostCall call()
    {
        HostCall c;
        const uint32_t n = count(1);
        for (uint32_t i = 0; i < n && m_ok; ++i)
            c.positional.push_back(value());
        // A named argument takes at least five bytes: the 4-byte length of its name and a value's
        // tag.
        const uint32_t named = count(5);
        for (uint32_t i = 0; i < named && m_ok; ++i) {
            std::string name = str();
            HostValue v = value();
            c.named.emplace_back(std::move(name), std::move(v));
        }
        return c;
    }

private:
    bool need(size_t n)
    {
        // Compares with what is left instead of adding n to m_pos, a sum that could wrap. m_pos
        // never passes the end, so the subtraction is sound.
        if (m_ok && n > m_in.size() - m_pos)
            m_ok = false;
        return m_ok;
    }
    // Counted before the value is made.
    bool charge(size_t n)
    {
        // m_cost never exceeds m_maxCost, so the subtraction can't wrap. A refused charge isn't
        // added: with a maximum of 100, a first int takes 80, a second finds only 20 left, and
        // cost() stays at 80.
        if (m_ok && n > m_maxCost - m_cost)
            m_ok = false;
        if (m_ok)
            m_cost += n;
        return m_ok;
    }
    std::string_view m_in;
    size_t m_pos = 0;
    bool m_ok = true;
    size_t m_maxCost;
    size_t m_cost = 0;
};

// The order of this list is the wire format. All seven fields are 64-bit, so a list that differs
// from readBudget's would swap bounds without any read failing.
void writeBudget(Writer &w, const WallBudget &b)
{
    for (size_t v : {b.callCost, b.callsCost, b.resultCost, b.resultsCost, b.noticeBytes,
             b.answerBytes, b.answersBytes})
        w.u64(v);
}

WallBudget readBudget(Reader &r)
{
    WallBudget b;
    for (size_t *v : {&b.callCost, &b.callsCost, &b.resultCost, &b.resultsCost, &b.noticeBytes,
             &b.answerBytes, &b.answersBytes})
        *v = size_t(r.u64());
    return b;
}

// Five 8-byte fields and the 4-byte call depth, 44 bytes in all, in the order readLimits takes
// them.
void writeLimits(Writer &w, const RunLimits &l)
{
    w.u64(l.maxSteps);
    w.i64(l.timeoutMs);
    w.u32(uint32_t(l.maxCallDepth));
    w.u64(l.maxHeapBytes);
    w.u64(l.maxStringLength);
    w.u64(l.maxHostCalls);
}

RunLimits readLimits(Reader &r)
{
    RunLimits l;
    l.maxSteps = r.u64();
    l.timeoutMs = r.i64();
    l.maxCallDepth = r.i32();
    l.maxHeapBytes = r.u64();
    l.maxStringLength = r.u64();
    l.maxHostCalls = r.u64();
    return l;
}

} // namespace

// The slots go before the runs because readRequest checks each argument's slot against the slots
// it has already read. Throws EncodeError if an argument's value can't be passed.
std::string requestFrame(const Request &q)
{
    Writer w(FrameType::Request);
    w.u32(uint32_t(q.segments.size()));
    for (const Segment &s : q.segments) {
        w.str(s.text);
        w.str(s.file);
        w.u32(uint32_t(s.firstLine));
        w.str(s.library);
    }
    // Three flags share a byte: asProgram with stopAtTimeout gives 1 | 4 = 5.
    w.u8(uint8_t((q.asProgram ? 1 : 0) | (q.compileOnly ? 2 : 0) | (q.stopAtTimeout ? 4 : 0)));
    w.i64(q.clockOffsetMicros);
    w.str(q.libraryUri);
    w.str(q.entry);
    w.u32(uint32_t(q.slots.size()));
    for (const FunctionSlot &slot : q.slots) {
        w.str(slot.name);
        w.u8(slot.answers ? 1 : 0);
    }
    // Shifted by one so that -1, no slot, travels as 0 and slot 2 as 3; readRequest takes the one
    // off again.
    w.u32(uint32_t(q.printSlot + 1));
    writeLimits(w, q.limits);
    writeBudget(w, q.budget);
    w.u32(uint32_t(q.runs.size()));
    for (const auto &arguments : q.runs) {
        w.u32(uint32_t(arguments.size()));
        for (const Argument &a : arguments) {
            w.u32(uint32_t(a.slot + 1));
            // A value follows only when no slot is named, and the reader makes the same choice
            // from the slot number.
            if (a.slot < 0)
                w.value(a.value);
        }
    }
    return w.finish();
}

std::optional<Request> readRequest(std::string_view payload)
{
    Reader r(payload);
    Request q;
    const uint32_t segments = r.count(13);
    for (uint32_t i = 0; i < segments && r.ok(); ++i) {
        Segment s;
        s.text = r.str();
        s.file = r.str();
        s.firstLine = r.i32();
        s.library = r.str();
        q.segments.push_back(std::move(s));
    }
    const uint8_t flags = r.u8();
    q.asProgram = flags & 1;
    q.compileOnly = flags & 2;
    q.stopAtTimeout = flags & 4;
    q.clockOffsetMicros = r.i64();
    q.libraryUri = r.str();
    q.entry = r.str();
    const uint32_t slots = r.count(5);
    for (uint32_t i = 0; i < slots && r.ok(); ++i) {
        FunctionSlot slot;
        slot.name = r.str();
        slot.answers = r.u8() != 0;
        q.slots.push_back(std::move(slot));
    }
    q.printSlot = int(r.u32()) - 1;
    q.limits = readLimits(r);
    q.budget = readBudget(r);
    const uint32_t runs = r.count(4);
    q.runs.reserve(runs);
    for (uint32_t i = 0; i < runs && r.ok(); ++i) {
        // Each argument has at least its 4-byte slot number, so the vector made here is bounded by
        // the payload. After a failed read the count is 0.
        std::vector<Argument> arguments(r.count(4));
        for (Argument &a : arguments) {
            a.slot = int(r.u32()) - 1;
            // The size is cast to int because -1 compared with an unsigned size would turn into a
            // huge number and be refused.
            if (a.slot >= int(q.slots.size()))
                return std::nullopt;
            if (a.slot < 0)
                a.value = r.value();
        }
        q.runs.push_back(std::move(arguments));
    }
    // Slot -1 passes here as well, for a request without a print slot.
    if (!r.atEnd() || q.printSlot >= int(q.slots.size()))
        return std::nullopt;
    return q;
}

// The flag decides which of the two follows, the value or the error; the other argument is not
// sent.
std::string answerFrame(uint64_t callId, bool ok, const HostValue &value, const std::string &error)
{
    Writer w(FrameType::Answer);
    w.u64(callId);
    w.u8(ok ? 1 : 0);
    if (ok)
        w.value(value);
    else
        w.str(error);
    return w.finish();
}

std::optional<AnswerPayload> readAnswer(std::string_view payload)
{
    Reader r(payload);
    AnswerPayload a;
    a.callId = r.u64();
    a.ok = r.u8() != 0;
    if (a.ok)
        a.value = r.value();
    else
        a.error = r.str();
    if (!r.atEnd())
        return std::nullopt;
    return a;
}

std::string readyFrame(const std::vector<std::string> &unsetBounds)
{
    Writer w(FrameType::Ready);
    w.u32(uint32_t(unsetBounds.size()));
    for (const std::string &b : unsetBounds)
        w.str(b);
    return w.finish();
}

std::optional<std::vector<std::string>> readReady(std::string_view payload)
{
    Reader r(payload);
    std::vector<std::string> out(r.count(4));
    for (std::string &b : out)
        b = r.str();
    if (!r.atEnd())
        return std::nullopt;
    return out;
}

// The slot goes out unshifted, unlike a request's, and no call id is sent, so readNotify leaves
// callId at 0.
std::string notifyFrame(int slot, const HostCall &call)
{
    Writer w(FrameType::Notify);
    w.u32(uint32_t(slot));
    w.call(call);
    return w.finish();
}

std::optional<CallPayload> readNotify(std::string_view payload)
{
    Reader r(payload);
    CallPayload c;
    c.slot = int(r.u32());
    c.call = r.call();
    if (!r.atEnd())
        return std::nullopt;
    return c;
}

std::string callFrame(uint64_t callId, int slot, const HostCall &call, size_t *cost)
{
    Writer w(FrameType::Call);
    w.u64(callId);
    w.u32(uint32_t(slot));
    w.call(call);
    // Set once every argument has been encoded; if encoding throws, the caller's variable keeps
    // its old value.
    if (cost)
        *cost = w.cost();
    return w.finish();
}

std::optional<CallPayload> readCall(std::string_view payload, size_t maxCost, size_t *cost)
{
    Reader r(payload, maxCost);
    CallPayload c;
    c.callId = r.u64();
    c.slot = int(r.u32());
    c.call = r.call();
    // Stored before the end check, so a refused payload still tells how much cost was accepted
    // before it stopped.
    if (cost)
        *cost = r.cost();
    if (!r.atEnd())
        return std::nullopt;
    return c;
}

std::string itemFrame(uint32_t index, const RunResult &result, size_t *cost)
{
    Writer w(FrameType::Item);
    w.u32(index);
    w.u8(uint8_t(result.status));
    w.value(result.value);
    w.str(result.error);
    w.str(result.stackTrace);
    if (cost)
        *cost = w.cost();
    return w.finish();
}

std::optional<Item> readItem(std::string_view payload, size_t maxCost, size_t *cost)
{
    Reader r(payload, maxCost);
    Item item;
    item.index = r.u32();
    const uint8_t status = r.u8();
    // Checked before the cast, so that a byte past the last accepted status never becomes a
    // RunStatus. This return comes before *cost is set.
    if (status > uint8_t(RunStatus::NeverCompleted))
        return std::nullopt;
    item.result.status = RunStatus(status);
    item.result.value = r.value();
    item.result.error = r.str();
    item.result.stackTrace = r.str();
    if (cost)
        *cost = r.cost();
    if (!r.atEnd())
        return std::nullopt;
    return item;
}

std::string compileFailedFrame(const CompileError &e)
{
    Writer w(FrameType::CompileFailed);
    w.str(e.message);
    w.str(e.fragment);
    w.str(e.file);
    // Line and column pass through unsigned and are read back with i32(), so a negative number
    // survives the trip.
    w.u32(uint32_t(e.line));
    w.u32(uint32_t(e.column));
    return w.finish();
}

std::optional<CompileError> readCompileFailed(std::string_view payload)
{
    Reader r(payload);
    CompileError e;
    e.message = r.str();
    e.fragment = r.str();
    e.file = r.str();
    e.line = r.i32();
    e.column = r.i32();
    if (!r.atEnd())
        return std::nullopt;
    return e;
}

std::string compileStoppedFrame(const RunResult &result)
{
    Writer w(FrameType::CompileStopped);
    w.u8(uint8_t(result.status));
    w.str(result.error);
    return w.finish();
}

std::optional<RunResult> readCompileStopped(std::string_view payload)
{
    Reader r(payload);
    RunResult result;
    const uint8_t status = r.u8();
    // Only the two statuses that can stop a compile are accepted. The value and the stack trace
    // aren't in the frame and keep their defaults.
    if (status != uint8_t(RunStatus::HeapLimit) && status != uint8_t(RunStatus::Timeout))
        return std::nullopt;
    result.status = RunStatus(status);
    result.error = r.str();
    if (!r.atEnd())
        return std::nullopt;
    return result;
}

// Adds up bytes by range: U+0061, U+00E9 and U+20AC take 1 + 2 + 3 = 6. A proper surrogate pair
// takes 4 and uses up two units; a surrogate without its partner falls to the last branch.
size_t utf8Size(std::u16string_view text)
{
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] < 0xE000)
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

bool hasLoneSurrogate(std::string_view text)
{
    // Surrogates D800 to DFFF are written as ED A0 80 to ED BF BF, while U+D7FF just below them is
    // ED 9F BF. So after an ED lead byte, a second byte of A0 or more gives one away.
    for (size_t at = text.find('\xED'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\xED', at + 1))
        if (uint8_t(text[at + 1]) >= 0xA0)
            return true;
    return false;
}

// Never writes more units than there are bytes: a four-byte sequence makes at most two units and
// the others one. This is why room for text.size() units is enough.
size_t utf16FromWorker(std::string_view text, char16_t *out)
{
    // Takes a continuation byte's six bits without checking bounds or form, so follows() must have
    // passed first.
    const auto unit = [&](size_t at) { return uint32_t(uint8_t(text[at])) & 0x3F; };
    const auto follows = [&](size_t at, size_t count) {
        for (size_t k = 1; k <= count; ++k)
            if (at + k >= text.size() || (uint8_t(text[at + k]) & 0xC0) != 0x80)
                return false;
        return true;
    };
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        // What no branch below recognises becomes one U+FFFD and moves on a single byte, so
        // decoding picks up again at the next one.
        uint32_t c = 0xFFFD;
        size_t length = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && follows(i, 1)) {
            c = (uint32_t(b & 0x1F) << 6) | unit(i + 1);
            length = 2;
        } else if ((b & 0xF0) == 0xE0 && follows(i, 2)) {
            // Surrogates are let through on purpose: ED A0 80 gives 0xD000 | 0x800 | 0 = 0xD800,
            // the unit the script had.
            c = (uint32_t(b & 0x0F) << 12) | (unit(i + 1) << 6) | unit(i + 2);
            length = 3;
        } else if ((b & 0xF8) == 0xF0 && follows(i, 3)) {
            c = (uint32_t(b & 0x07) << 18) | (unit(i + 1) << 12) | (unit(i + 2) << 6) | unit(i + 3);
            length = 4;
            if (c > 0x10FFFF)
                c = 0xFFFD;
        }
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its lower ten bits
            // 0x200 give DE00.
            out[n++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
            out[n++] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out[n++] = char16_t(c);
        }
        i += length;
    }
    return n;
}

CompileError sourceTooLarge(std::u16string_view userText, const std::string &file, int line)
{
    CompileError e;
    e.message = "Source is larger than 1 MiB";
    // The first line's start, up to 40 characters, as UTF-8.
    size_t end = std::min(userText.find_first_of(u"\r\n"), std::min<size_t>(userText.size(), 40));
    // If the cut falls right after a high surrogate, that unit is dropped too, so a pair split at
    // 40 leaves 39 units instead of a stray half.
    if (end > 0 && end < userText.size() && userText[end - 1] >= 0xD800
        && userText[end - 1] < 0xDC00)
        --end;
    for (size_t i = 0; i < end; ++i) {
        // Wide enough for a joined pair: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. A
        // lone surrogate becomes U+FFFD here, unlike in the worker's own texts, so the fragment
        // stays valid UTF-8.
        char32_t c = userText[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < end && userText[i + 1] >= 0xDC00
            && userText[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (userText[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80) {
            e.fragment += char(c);
        } else if (c < 0x800) {
            e.fragment += char(0xC0 | (c >> 6));
            e.fragment += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            e.fragment += char(0xE0 | (c >> 12));
            e.fragment += char(0x80 | ((c >> 6) & 0x3F));
            e.fragment += char(0x80 | (c & 0x3F));
        } else {
            e.fragment += char(0xF0 | (c >> 18));
            e.fragment += char(0x80 | ((c >> 12) & 0x3F));
            e.fragment += char(0x80 | ((c >> 6) & 0x3F));
            e.fragment += char(0x80 | (c & 0x3F));
        }
    }
    // Happens when the text is empty or begins with a line break.
    if (e.fragment.empty())
        e.fragment = "source";
    e.file = file;
    e.line = line;
    e.column = 1;
    return e;
}

std::string doneFrame()
{
    return Writer(FrameType::Done).finish();
}

// Drops the bytes before m_offset, which ends the life of the last payload view.
void FrameReader::release()
{
    m_buffer.erase(0, m_offset);
    m_offset = 0;
    // A large frame's room goes back at once.
    if (m_buffer.capacity() > (size_t(4) << 20) && m_buffer.size() < m_buffer.capacity() / 4)
        m_buffer.shrink_to_fit();
}

// Meant to be called after append() until it returns More, as one append can bring several frames.
// The payload points into m_buffer, which append() may also move, so use it before adding bytes.
FrameReader::Next FrameReader::next(FrameType &type, std::string_view &payload)
{
    // The bytes of the frame given last go now, or once they are many.
    if (m_offset > 0 && (m_offset == m_buffer.size() || m_offset > (size_t(1) << 20)))
        release();
    const size_t have = m_buffer.size() - m_offset;
    if (have < kFrameHeader)
        return Next::More;
    const auto *p = reinterpret_cast<const uint8_t *>(m_buffer.data() + m_offset);
    const size_t length
        = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
    const uint8_t t = p[4];
    // The type is judged from the header alone, so a stream that is out of step is refused without
    // waiting for a payload.
    switch (FrameType(t)) {
    case FrameType::Request:
    case FrameType::Answer:
    case FrameType::Ready:
    case FrameType::Notify:
    case FrameType::Call:
    case FrameType::Item:
    case FrameType::CompileFailed:
    case FrameType::CompileStopped:
    case FrameType::Done:
        break;
    default:
        m_problem = "a frame of an unknown type " + std::to_string(t);
        return Next::Malformed;
    }
    // Narrows the general maximum by type: a Ready frame of 70000 bytes is refused since 64 KiB is
    // 65536, whatever m_max allows. Request, Answer and CompileFailed have m_max alone.
    size_t max = m_max;
    if (FrameType(t) == FrameType::Notify)
        max = std::min(max, kMaxNotifyPayload);
    else if (FrameType(t) == FrameType::Call)
        max = std::min({max, kMaxCallPayload, m_maxCall});
    else if (FrameType(t) == FrameType::Item)
        max = std::min(max, m_maxItem);
    else if (FrameType(t) == FrameType::Ready || FrameType(t) == FrameType::Done
        || FrameType(t) == FrameType::CompileStopped)
        max = std::min(max, kMaxSmallPayload);
    // Refused before the payload is waited for, so a false length can't make the buffer grow to
    // it. m_offset stays put, so the next call meets the same header again.
    if (length > max) {
        m_problem = "a frame of " + std::to_string(length) + " bytes, over the "
            + std::to_string(max) + " allowed";
        return Next::Malformed;
    }
    if (have < kFrameHeader + length) {
        // A long frame's room is taken once, not doubled as its bytes come.
        if (length > (size_t(1) << 20)) {
            // Read frames go first, so the room reserved is for this frame alone.
            m_buffer.erase(0, m_offset);
            m_offset = 0;
            m_buffer.reserve(kFrameHeader + length);
        }
        return Next::More;
    }
    type = FrameType(t);
    payload = std::string_view(m_buffer).substr(m_offset + kFrameHeader, length);
    // Only the offset moves; the bytes stay in place for the caller until a later next() or
    // release() drops them.
    m_offset += kFrameHeader + length;
    return Next::Frame;
}

} // namespace velmora::script::wall
