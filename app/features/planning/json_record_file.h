#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace velmora {

/// Listeners of a store's writes: each gets the whole list after every successful write, on the
/// writer's thread, in the order of the writes.
template<typename T> using RecordListListener = std::function<void(const std::vector<T> &)>;

/// One write of a batch: a save, or an update (stamped modified now and moved to the end).
template<typename T> struct RecordWrite
{
    T record;
    bool update = false;
};

/// The whole-file part of a JSON array store, without the record type: reading with the
/// unreadable mark, keeping an unreadable file aside before a write, atomic replacement.
class JsonArrayFile
{
public:
    /// Moves an unreadable file aside and answers its new path; keepFileAside unless a test
    /// hands in another.
    using KeepAside = std::function<Result<QString>(const QString &path)>;

    JsonArrayFile(QString path, QString label, Logger &logger, KeepAside keepAside);

    struct Content
    {
        ValueList elements;
        bool exists = false;
        /// Not JSON, not an array, or not readable: the elements are empty and the file must
        /// not be overwritten before it has been kept aside.
        bool unreadable = false;
        QString error;
    };
    Content read() const;
    /// Keeps an unreadable file aside first; refuses to write when that fails.
    VoidResult write(const Content &before, const ValueList &elements);

    const QString &path() const { return m_path; }
    Logger &logger() const { return m_logger; }

private:
    QString m_path;
    QString m_label;
    Logger &m_logger;
    KeepAside m_keepAside;
};

/// A store of records of type T (fromMap / toMap) in one JSON array file. Every call reads the
/// file; writes run one at a time. One record that does not read makes the file read as empty.
template<typename T> class JsonRecordFile
{
public:
    JsonRecordFile(QString path, QString label, Logger &logger, JsonArrayFile::KeepAside keepAside)
        : m_file(std::move(path), std::move(label), logger, std::move(keepAside))
    {
    }

    struct Records
    {
        std::vector<T> records;
        JsonArrayFile::Content content;
    };

    Records read() const
    {
        std::lock_guard lock(m_mutex);
        return readUnlocked();
    }

    /// Reads, lets edit change the list (it learns whether the file exists, and answers false
    /// to skip the write), writes the file and publishes the written list.
    VoidResult change(const std::function<bool(std::vector<T> &, bool fileExists)> &edit)
    {
        std::lock_guard lock(m_mutex);
        Records current = readUnlocked();
        if (!edit(current.records, current.content.exists))
            return {};
        ValueList elements;
        elements.reserve(current.records.size());
        for (const T &r : current.records)
            elements.push_back(Value(r.toMap()));
        if (auto written = m_file.write(current.content, elements); !written)
            return written;
        publish(current.records);
        return {};
    }

    int subscribe(RecordListListener<T> listener)
    {
        std::lock_guard lock(m_mutex);
        const int id = ++m_lastListener;
        m_listeners.emplace(id, std::move(listener));
        return id;
    }
    void unsubscribe(int id)
    {
        std::lock_guard lock(m_mutex);
        m_listeners.erase(id);
    }
    void publishCurrent()
    {
        std::lock_guard lock(m_mutex);
        publish(readUnlocked().records);
    }

    const JsonArrayFile &file() const { return m_file; }

private:
    Records readUnlocked() const
    {
        Records out;
        out.content = m_file.read();
        if (out.content.unreadable)
            return out;
        out.records.reserve(out.content.elements.size());
        for (const Value &element : out.content.elements) {
            auto record = element.isMap()
                ? T::fromMap(element.toMap())
                : Result<T>(Failure(QStringLiteral("a record is not an object")));
            if (!record) {
                // Showing the rest would let the next write drop the bad one for good.
                out.records.clear();
                out.content.unreadable = true;
                out.content.error = record.error().message;
                return out;
            }
            out.records.push_back(std::move(record).value());
        }
        return out;
    }

    void publish(const std::vector<T> &records)
    {
        for (const auto &[id, listener] : m_listeners)
            listener(records);
    }

    JsonArrayFile m_file;
    // Recursive: a listener may read the store from within a write.
    mutable std::recursive_mutex m_mutex;
    std::map<int, RecordListListener<T>> m_listeners;
    int m_lastListener = 0;
};

} // namespace velmora
