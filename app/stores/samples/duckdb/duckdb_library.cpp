/*
 * Stands between the program's calls to DuckDB's C functions and a library that is opened only
 * when one of them, or duckdbLibraryError(), is first used. Each wrapper looks its function up by
 * name once, keeps the pointer in a static, and forwards its arguments unchanged. All lookups
 * share one load result, made once per process and kept even when it is a failure, so the file to
 * load must be chosen before that. Without the library, a wrapper's return type decides what
 * happens, while duckdb_open_ext and duckdb_free have bodies of their own so that the reason can
 * reach the caller and be freed.
 */
#include "stores/samples/duckdb/duckdb_library.h"

#include <duckdb.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

// The program calls DuckDB's C functions as declared in its header; each is defined here to
// load the library on first use and call the library's own. A function not listed here is
// reported by the linker as undefined: add it to the list below.

namespace velmora {
namespace {

// The outcome of the one load attempt: a handle with no error text, or a null handle with the
// reason.
struct DuckdbLibrary
{
    // Not closed anywhere here, because the wrappers keep function pointers into the library in
    // their statics for the rest of the process.
    void *handle = nullptr;
    // Left empty after a successful load; whyUnavailable() reads that emptiness as "loaded, but
    // the function is not in it".
    std::string error;
};

// By name: the loader looks along the run path of the program or library holding this code,
// which is the build's DuckDB folder in a build and the library's own folder once installed.
std::string &libraryFile()
{
    // Built on the first call, so it is ready even when another file's static initialiser is what
    // asks for it.
    static std::string file = "libduckdb.so";
    return file;
}

// The folders the loader searches for the object holding this code, its run path first. A
// sanitizer's own dlopen stands between this code and the loader, which then searches the
// sanitizer's run path instead: a file found along ours is opened by its whole path.
std::string alongOwnSearchPath(const std::string &name)
{
    Dl_info info {};
    link_map *self = nullptr;
    // The address of this very function identifies the object it was linked into, be it the
    // program or a shared library. dladdr1 returns 0 on failure; then, as at every other failure
    // here, the bare name goes back and dlopen does its own search.
    if (!dladdr1(reinterpret_cast<void *>(&alongOwnSearchPath), &info,
            reinterpret_cast<void **>(&self), RTLD_DL_LINKMAP)
        || !self)
        return name;
    // The search path is read in two rounds: this fixed-size header only learns how many bytes the
    // whole list takes, and the list itself then goes into a buffer of that size.
    Dl_serinfo size {};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size == 0)
        return name;
    // Elements of size_t give the memory the alignment Dl_serinfo needs, which a plain byte array
    // would not promise. The added element makes up for the division rounding down: with 8-byte
    // elements, 100 bytes give 100 / 8 + 1 = 13 elements, or 104 bytes.
    std::vector<size_t> buffer(size.dls_size / sizeof(size_t) + 1);
    auto *paths = reinterpret_cast<Dl_serinfo *>(buffer.data());
    *paths = size;
    // RTLD_DI_SERINFO expects the size and count already set in the buffer it fills, so
    // RTLD_DI_SERINFOSIZE is asked again, this time on the buffer itself.
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, paths) != 0 || dlinfo(self, RTLD_DI_SERINFO, paths) != 0)
        return name;
    // The loader's order is kept, so the first folder with a readable file of this name wins. Only
    // readability is tested; whether the file can be loaded is found out by dlopen.
    for (unsigned i = 0; i < paths->dls_cnt; ++i) {
        const std::string file = std::string(paths->dls_serpath[i].dls_name) + "/" + name;
        if (access(file.c_str(), R_OK) == 0)
            return file;
    }
    return name;
}

const DuckdbLibrary &duckdbLibrary()
{
    // The language runs this initialiser once, and threads arriving meanwhile wait for it. A
    // failure is kept like a success: a library installed later is not noticed until the program
    // starts again.
    static const DuckdbLibrary loaded = [] {
        DuckdbLibrary l;
        const std::string &file = libraryFile();
        // A name with a slash is a path and is opened as given; one without, such as
        // "libduckdb.so", is first looked for along the search path.
        const std::string found
            = file.find('/') == std::string::npos ? alongOwnSearchPath(file) : file;
        // Local: its many C++ symbols stay out of the lookups of every other library.
        l.handle = dlopen(found.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!l.handle) {
            // dlerror clears its message when read, so it is called once and the result kept; a
            // second call would return null.
            const char *why = dlerror();
            l.error = why ? why : libraryFile();
        }
        return l;
    }();
    return loaded;
}

// Why a function of the library cannot be called: the loader's reason, or a library without it.
std::string whyUnavailable()
{
    const std::string &error = duckdbLibrary().error;
    return error.empty() ? std::string("the library lacks the function") : error;
}

// F is the pointer type of the wanted function, and nothing checks it against the symbol found, so
// it must match the header's declaration. Null means either no library or no such symbol; callers
// treat both alike and leave telling them apart to whyUnavailable().
template<typename F> F duckdbFunction(const char *name)
{
    const DuckdbLibrary &l = duckdbLibrary();
    return l.handle ? reinterpret_cast<F>(dlsym(l.handle, name)) : nullptr;
}

// Without the library, opening fails with the reason and what needs no database does nothing;
// nothing else can be reached without an open database.
template<typename R> R withoutDuckdb(const char *name)
{
    // Chosen at compile time, since one body could not return properly for every R. Without the
    // library duckdb_close returns quietly, duckdb_query returns DuckDBError with its out
    // parameters unwritten, and duckdb_column_count ends the program.
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, duckdb_state>)
        return DuckDBError;
    else {
        std::fprintf(stderr, "DuckDB's %s is not available: %s\n", name, whyUnavailable().c_str());
        // A made-up count or pointer could pass for a real answer, so there is no value to return
        // here.
        std::abort();
    }
}

// Allocated with malloc because duckdb_free falls back to std::free when there is no library;
// memory from new would not match. Returns null when the allocation fails, and the caller then
// gets DuckDBError without a text.
char *copyForDuckdbFree(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

// Asking is itself a first use: it loads the library if nothing has yet, and so settles which file
// is taken. DuckDBService::initialize() asks before it touches any store file.
QString duckdbLibraryError()
{
    const DuckdbLibrary &l = duckdbLibrary();
    // The loader's text comes in the locale's encoding, hence fromLocal8Bit.
    return l.handle ? QString() : QString::fromLocal8Bit(l.error.c_str());
}

void useDuckdbLibraryFile(const QString &file)
{
    // Only the name changes here and nothing is loaded. duckdbLibrary() reads it inside its
    // one-time initialiser, so a change after that has no effect.
    libraryFile() = file.toLocal8Bit().toStdString();
}

} // namespace velmora

using velmora::duckdbFunction;
using velmora::withoutDuckdb;

// params and args carry their own parentheses, so a list with commas passes as one macro argument
// and params serves both as the parameter list and inside the pointer type. Hidden visibility
// keeps these definitions out of the dynamic symbol table, where other libraries could otherwise
// bind to them instead of DuckDB's own.
#define VELMORA_DUCKDB(ret, name, params, args)                                                    \
    extern "C" __attribute__((visibility("hidden"))) ret name params                               \
    {                                                                                              \
        static const auto real = duckdbFunction<ret(*) params>(#name);                             \
        if (!real)                                                                                 \
            return withoutDuckdb<ret>(#name);                                                      \
        return real args;                                                                          \
    }

extern "C" __attribute__((visibility("hidden"))) duckdb_state duckdb_open_ext(
    const char *path, duckdb_database *out_database, duckdb_config config, char **out_error)
{
    // decltype takes the type from the header's declaration, so it follows the header without
    // being spelled out again.
    static const auto real = duckdbFunction<decltype(&duckdb_open_ext)>("duckdb_open_ext");
    if (real)
        return real(path, out_database, config, out_error);
    // A caller may pass null when it wants no text. Otherwise it owns the copy and must release it
    // with duckdb_free, as openAndMigrate() does.
    if (out_error)
        *out_error = velmora::copyForDuckdbFree(
            "DuckDB's library could not be loaded: " + velmora::whyUnavailable());
    return DuckDBError;
}

// Frees what the library made, or the reason above when there is no library.
extern "C" __attribute__((visibility("hidden"))) void duckdb_free(void *ptr)
{
    static const auto real = duckdbFunction<decltype(&duckdb_free)>("duckdb_free");
    // Memory must go back to the allocator it came from: the library's when there is one,
    // otherwise the malloc behind the reason text. Null is harmless to std::free.
    if (real)
        real(ptr);
    else
        std::free(ptr);
}

// A signature that differs from the header's is rejected by the compiler, but the order of args is
// not checked when types agree: swapping col and row in duckdb_value_varchar would still compile.
// A new entry returning neither void nor duckdb_state aborts when called without the library, so
// it should only be reachable once a store is open.
VELMORA_DUCKDB(duckdb_state, duckdb_open, (const char *path, duckdb_database *out_database),
    (path, out_database))
VELMORA_DUCKDB(duckdb_state, duckdb_append_data_chunk,
    (duckdb_appender appender, duckdb_data_chunk chunk), (appender, chunk))
VELMORA_DUCKDB(
    duckdb_state, duckdb_append_double, (duckdb_appender appender, double value), (appender, value))
VELMORA_DUCKDB(
    duckdb_state, duckdb_append_float, (duckdb_appender appender, float value), (appender, value))
VELMORA_DUCKDB(
    duckdb_state, duckdb_append_int32, (duckdb_appender appender, int32_t value), (appender, value))
VELMORA_DUCKDB(
    duckdb_state, duckdb_append_int64, (duckdb_appender appender, int64_t value), (appender, value))
VELMORA_DUCKDB(duckdb_state, duckdb_append_null, (duckdb_appender appender), (appender))
VELMORA_DUCKDB(duckdb_state, duckdb_append_timestamp,
    (duckdb_appender appender, duckdb_timestamp value), (appender, value))
VELMORA_DUCKDB(duckdb_state, duckdb_append_uint16, (duckdb_appender appender, uint16_t value),
    (appender, value))
VELMORA_DUCKDB(
    duckdb_state, duckdb_append_uint8, (duckdb_appender appender, uint8_t value), (appender, value))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_add_column,
    (duckdb_appender appender, const char *name), (appender, name))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_close, (duckdb_appender appender), (appender))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_create,
    (duckdb_connection connection, const char *schema, const char *table,
        duckdb_appender *out_appender),
    (connection, schema, table, out_appender))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_create_query,
    (duckdb_connection connection, const char *query, idx_t column_count,
        duckdb_logical_type *types, const char *table_name, const char **column_names,
        duckdb_appender *out_appender),
    (connection, query, column_count, types, table_name, column_names, out_appender))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_destroy, (duckdb_appender * appender), (appender))
VELMORA_DUCKDB(duckdb_state, duckdb_appender_end_row, (duckdb_appender appender), (appender))
VELMORA_DUCKDB(const char *, duckdb_appender_error, (duckdb_appender appender), (appender))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_boolean,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx, bool val),
    (prepared_statement, param_idx, val))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_double,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx, double val),
    (prepared_statement, param_idx, val))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_int64,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx, int64_t val),
    (prepared_statement, param_idx, val))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_null,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx),
    (prepared_statement, param_idx))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_timestamp,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx, duckdb_timestamp val),
    (prepared_statement, param_idx, val))
VELMORA_DUCKDB(duckdb_state, duckdb_bind_varchar_length,
    (duckdb_prepared_statement prepared_statement, idx_t param_idx, const char *val, idx_t length),
    (prepared_statement, param_idx, val, length))
VELMORA_DUCKDB(duckdb_state, duckdb_clear_bindings, (duckdb_prepared_statement prepared_statement),
    (prepared_statement))
VELMORA_DUCKDB(void, duckdb_close, (duckdb_database * database), (database))
VELMORA_DUCKDB(idx_t, duckdb_column_count, (duckdb_result * result), (result))
VELMORA_DUCKDB(const char *, duckdb_column_name, (duckdb_result * result, idx_t col), (result, col))
VELMORA_DUCKDB(duckdb_type, duckdb_column_type, (duckdb_result * result, idx_t col), (result, col))
VELMORA_DUCKDB(duckdb_state, duckdb_connect,
    (duckdb_database database, duckdb_connection *out_connection), (database, out_connection))
VELMORA_DUCKDB(duckdb_state, duckdb_create_config, (duckdb_config * out_config), (out_config))
VELMORA_DUCKDB(duckdb_data_chunk, duckdb_create_data_chunk,
    (duckdb_logical_type * types, idx_t column_count), (types, column_count))
VELMORA_DUCKDB(duckdb_logical_type, duckdb_create_logical_type, (duckdb_type type), (type))
VELMORA_DUCKDB(idx_t, duckdb_data_chunk_get_column_count, (duckdb_data_chunk chunk), (chunk))
VELMORA_DUCKDB(idx_t, duckdb_data_chunk_get_size, (duckdb_data_chunk chunk), (chunk))
VELMORA_DUCKDB(duckdb_vector, duckdb_data_chunk_get_vector,
    (duckdb_data_chunk chunk, idx_t col_idx), (chunk, col_idx))
VELMORA_DUCKDB(void, duckdb_data_chunk_reset, (duckdb_data_chunk chunk), (chunk))
VELMORA_DUCKDB(
    void, duckdb_data_chunk_set_size, (duckdb_data_chunk chunk, idx_t size), (chunk, size))
VELMORA_DUCKDB(void, duckdb_destroy_config, (duckdb_config * config), (config))
VELMORA_DUCKDB(void, duckdb_destroy_data_chunk, (duckdb_data_chunk * chunk), (chunk))
VELMORA_DUCKDB(void, duckdb_destroy_logical_type, (duckdb_logical_type * type), (type))
VELMORA_DUCKDB(
    void, duckdb_destroy_pending, (duckdb_pending_result * pending_result), (pending_result))
VELMORA_DUCKDB(void, duckdb_destroy_prepare, (duckdb_prepared_statement * prepared_statement),
    (prepared_statement))
VELMORA_DUCKDB(void, duckdb_destroy_result, (duckdb_result * result), (result))
VELMORA_DUCKDB(void, duckdb_disconnect, (duckdb_connection * connection), (connection))
VELMORA_DUCKDB(duckdb_state, duckdb_execute_pending,
    (duckdb_pending_result pending_result, duckdb_result *out_result), (pending_result, out_result))
VELMORA_DUCKDB(duckdb_state, duckdb_execute_prepared,
    (duckdb_prepared_statement prepared_statement, duckdb_result *out_result),
    (prepared_statement, out_result))
VELMORA_DUCKDB(duckdb_data_chunk, duckdb_fetch_chunk, (duckdb_result result), (result))
VELMORA_DUCKDB(void, duckdb_interrupt, (duckdb_connection connection), (connection))
VELMORA_DUCKDB(
    const char *, duckdb_pending_error, (duckdb_pending_result pending_result), (pending_result))
VELMORA_DUCKDB(duckdb_state, duckdb_pending_prepared_streaming,
    (duckdb_prepared_statement prepared_statement, duckdb_pending_result *out_result),
    (prepared_statement, out_result))
VELMORA_DUCKDB(duckdb_state, duckdb_prepare,
    (duckdb_connection connection, const char *query,
        duckdb_prepared_statement *out_prepared_statement),
    (connection, query, out_prepared_statement))
VELMORA_DUCKDB(const char *, duckdb_prepare_error, (duckdb_prepared_statement prepared_statement),
    (prepared_statement))
VELMORA_DUCKDB(duckdb_state, duckdb_query,
    (duckdb_connection connection, const char *query, duckdb_result *out_result),
    (connection, query, out_result))
VELMORA_DUCKDB(const char *, duckdb_result_error, (duckdb_result * result), (result))
VELMORA_DUCKDB(idx_t, duckdb_row_count, (duckdb_result * result), (result))
VELMORA_DUCKDB(duckdb_state, duckdb_set_config,
    (duckdb_config config, const char *name, const char *option), (config, name, option))
VELMORA_DUCKDB(const char *, duckdb_string_t_data, (duckdb_string_t * string), (string))
VELMORA_DUCKDB(uint32_t, duckdb_string_t_length, (duckdb_string_t string), (string))
VELMORA_DUCKDB(
    bool, duckdb_validity_row_is_valid, (uint64_t * validity, idx_t row), (validity, row))
VELMORA_DUCKDB(
    void, duckdb_validity_set_row_invalid, (uint64_t * validity, idx_t row), (validity, row))
VELMORA_DUCKDB(char *, duckdb_value_varchar, (duckdb_result * result, idx_t col, idx_t row),
    (result, col, row))
VELMORA_DUCKDB(void, duckdb_vector_ensure_validity_writable, (duckdb_vector vector), (vector))
VELMORA_DUCKDB(void *, duckdb_vector_get_data, (duckdb_vector vector), (vector))
VELMORA_DUCKDB(uint64_t *, duckdb_vector_get_validity, (duckdb_vector vector), (vector))
VELMORA_DUCKDB(idx_t, duckdb_vector_size, (), ())

#undef VELMORA_DUCKDB
