#pragma once

// How the portable layer calls a member across the C interface: arguments
// written into vnl_p_value trees, out arguments and the result received
// through sinks, and what the library threw thrown again in the host's own
// runtime. Included by VarnelSpace/Portable.h inside its namespace.

namespace detail {

#include "VarnelSpace/portable/Codec.inc"

enum Method : int {
#define VNL_P_METHOD(name) name,
#include "VarnelSpace/portable/Methods.inc"
#undef VNL_P_METHOD
};

// A library object, passed as the object of a destructor.
struct Handle {
    void* pointer;
};

template <>
struct Codec<void*> {
    static void put(void* from, vnl_p_value& to, ValueArena&) { to.pointer = from; }
    static void get(const vnl_p_value& from, void*& to) { to = from.pointer; }
};

// An out argument the member reads and writes: sent, then replaced by what comes back.
template <typename T>
struct InOut {
    T& value;
};
template <typename T>
InOut<T> inout(T& value) {
    return {value};
}
// An out argument the member only writes: nothing sent, replaced by what comes back.
template <typename T>
struct Receive {
    T& value;
};
template <typename T>
Receive<T> receive(T& value) {
    return {value};
}
// A list the member appends to: nothing sent, what comes back appended (in
// one sink call or several).
template <typename List>
struct Append {
    List& list;
    static int sink(void* target, const vnl_p_value* value) {
        List& list = *static_cast<List*>(target);
        try {
            for (std::size_t i = 0; i < value->count; ++i) {
                list.emplace_back();
                Codec<typename List::value_type>::get(value->items[i], list.back());
            }
        } catch (...) {
            // Out of memory: the rows received so far stay.
        }
        return 0;
    }
};
template <typename List>
Append<List> append(List& list) {
    return {list};
}

// The streaming reader's callback: each row is read into one record and
// handed to the host's function; what that throws stops the read and is
// thrown again once the call has returned.
struct RowReader {
    const std::function<bool(const ITableData&)>* onRow;
    ITableData row;
    std::exception_ptr thrown;
    static int sink(void* target, const vnl_p_value* value) {
        RowReader& reader = *static_cast<RowReader*>(target);
        try {
            Codec<ITableData>::get(*value, reader.row);
            return (*reader.onRow)(reader.row) ? 1 : 0;
        } catch (...) {
            reader.thrown = std::current_exception();
            return 0;
        }
    }
};

// The upgrade's step callback, as RowReader does for rows.
struct StepReader {
    const std::function<void(const IUpgradeStep&, int, int)>* onStep;
    IUpgradeStep step;
    std::exception_ptr thrown;
    static int sink(void* target, const vnl_p_value* value) {
        StepReader& reader = *static_cast<StepReader*>(target);
        if (reader.thrown || value->count < 3) return 0;
        try {
            Codec<IUpgradeStep>::get(value->items[0], reader.step);
            (*reader.onStep)(reader.step, static_cast<int>(value->items[1].integer),
                             static_cast<int>(value->items[2].integer));
        } catch (...) {
            reader.thrown = std::current_exception();
        }
        return 0;
    }
};

inline void* handleOf(const VNLSession* session);

template <typename T>
void encode(const T& from, vnl_p_value& to, ValueArena& arena) {
    Codec<T>::put(from, to, arena);
}
inline void encode(const char* from, vnl_p_value& to, ValueArena&) {
    to.text = from;
    to.size = from != nullptr ? std::strlen(from) : 0;
}
inline void encode(char* from, vnl_p_value& to, ValueArena&) { to.pointer = from; }
inline void encode(double* from, vnl_p_value& to, ValueArena&) { to.pointer = from; }
inline void encode(IOrderClause* from, vnl_p_value& to, ValueArena& arena) {
    if (from != nullptr) {
        Codec<IOrderClause>::put(*from, to, arena);
        to.integer = 1;
    }
}
inline void encode(VNLSession* from, vnl_p_value& to, ValueArena&) { to.pointer = handleOf(from); }
inline void encode(Handle from, vnl_p_value& to, ValueArena&) { to.pointer = from.pointer; }
inline void encode(RowReader& from, vnl_p_value& to, ValueArena&) {
    to.target = &from;
    to.sink = &RowReader::sink;
}
inline void encode(StepReader& from, vnl_p_value& to, ValueArena&) {
    to.target = &from;
    to.sink = &StepReader::sink;
}
template <typename T>
void encode(const InOut<T>& from, vnl_p_value& to, ValueArena& arena) {
    encode(from.value, to, arena);
    to.target = &from.value;
    to.sink = &sinkInto<T>;
}
template <typename T>
void encode(const Receive<T>& from, vnl_p_value& to, ValueArena&) {
    to.target = &from.value;
    to.sink = &sinkInto<T>;
}
template <typename List>
void encode(const Append<List>& from, vnl_p_value& to, ValueArena&) {
    to.target = &from.list;
    to.sink = &Append<List>::sink;
}

// What the library threw, received through the error sink.
class Thrown {
public:
    static int sink(void* target, const vnl_p_value* value) {
        Thrown& thrown = *static_cast<Thrown*>(target);
        try {
            thrown._kind = static_cast<int>(value->integer);
            thrown._text = value->text;
            thrown._what.assign(value->text != nullptr ? value->text : "", value->size);
            if (value->count >= 2) {
                thrown._path1.assign(value->items[0].text != nullptr ? value->items[0].text : "", value->items[0].size);
                thrown._path2.assign(value->items[1].text != nullptr ? value->items[1].text : "", value->items[1].size);
                thrown._generic = value->items[0].integer != 0;
                thrown._code = static_cast<int>(value->real);
            }
        } catch (...) {
            thrown._kind = VNL_P_THROWN_MEMORY;
        }
        return 0;
    }

    [[noreturn]] void raise() const {
        switch (_kind) {
            case VNL_P_THROWN_TEXT:
                // The library throws constant texts: the pointer stays valid.
                throw _text;
            case VNL_P_THROWN_FILESYSTEM:
                throw std::filesystem::filesystem_error(
                    _what, std::filesystem::path(_path1), std::filesystem::path(_path2),
                    std::error_code(_code, _generic ? std::generic_category() : std::system_category()));
            case VNL_P_THROWN_MEMORY:
                throw std::bad_alloc();
            default:
                throw std::runtime_error(_what.empty() ? "unknown exception" : _what);
        }
    }

private:
    int _kind = VNL_P_THROWN_OTHER;
    const char* _text = nullptr;
    std::string _what;
    std::string _path1;
    std::string _path2;
    bool _generic = false;
    int _code = 0;
};

// Runs method on object with args; the result comes back as an R.
template <typename R, typename... A>
R call(Method method, void* object, A&&... args) {
    ValueArena arena;
    vnl_p_value values[sizeof...(A) + 1] = {};
    std::size_t i = 0;
    (encode(args, values[i++], arena), ...);
    (void)i;
    vnl_p_value result{};
    std::conditional_t<std::is_void_v<R>, int, R> answer{};
    if constexpr (!std::is_void_v<R>) {
        result.target = &answer;
        result.sink = &sinkInto<R>;
    }
    Thrown thrown;
    vnl_p_value error{};
    error.target = &thrown;
    error.sink = &Thrown::sink;
    const int code = vnl_portable_call(method, object, values, static_cast<int>(sizeof...(A)), &result, &error);
    if (code == VNL_E_EXCEPTION) thrown.raise();
    if (code != VNL_OK)
        throw std::logic_error("VarnelSpace/Portable.h: the library does not take call " + std::to_string(method) +
                               " (code " + std::to_string(code) + "); layer and library differ");
    if constexpr (!std::is_void_v<R>) return answer;
}

}  // namespace detail
