#pragma once

// How vnl_portable_call runs one member: each argument is read from its
// vnl_p_value into a value of the member's parameter type, the member runs,
// then every out argument and the result go to their sinks.

#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/LogManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/Records.h"
#include "VarnelSpace/SqliteVNI.h"
#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/VNLService.h"
#include "VarnelSpace/vnl.h"

namespace vnl::capi::portable {

using namespace VarnelSpace;

#include "VarnelSpace/portable/Codec.inc"

// Library objects cross as handles.
template <typename T>
struct HandleCodec {
    static void put(T* from, vnl_p_value& to, ValueArena&) { to.pointer = from; }
    static void get(const vnl_p_value& from, T*& to) { to = static_cast<T*>(from.pointer); }
};
template <>
struct Codec<VNLService*> : HandleCodec<VNLService> {};
template <>
struct Codec<VNLSession*> : HandleCodec<VNLSession> {};
template <>
struct Codec<MetaDataManager*> : HandleCodec<MetaDataManager> {};
template <>
struct Codec<InstanceDataManager*> : HandleCodec<InstanceDataManager> {};
template <>
struct Codec<LogManager*> : HandleCodec<LogManager> {};
template <>
struct Codec<ConnProviderSqlite*> : HandleCodec<ConnProviderSqlite> {};
template <>
struct Codec<ConnectionI*> : HandleCodec<ConnectionI> {};
template <>
struct Codec<StatementI*> : HandleCodec<StatementI> {};
template <>
struct Codec<ResultSetI*> : HandleCodec<ResultSetI> {};

// One argument of parameter type P, read from its value.
template <typename P>
struct Argument {
    using Value = std::remove_cv_t<std::remove_reference_t<P>>;
    explicit Argument(const vnl_p_value& from) { Codec<Value>::get(from, value); }
    P pass() {
        if constexpr (std::is_reference_v<P>) {
            return value;
        } else {
            return std::move(value);
        }
    }
    void answer(const vnl_p_value&) {}
    Value value{};
};

// An out argument: read in (a host's list may already hold entries), then
// written back to the host's sink after the call.
template <typename T>
struct Argument<T&> {
    explicit Argument(const vnl_p_value& from) { Codec<T>::get(from, value); }
    T& pass() { return value; }
    void answer(const vnl_p_value& to) {
        if (to.sink == nullptr) return;
        ValueArena arena;
        vnl_p_value out{};
        Codec<T>::put(value, out, arena);
        to.sink(to.target, &out);
    }
    T value{};
};

// The rows of a query as they are read: each goes to the host's sink at
// once as a chunk of one, so no list of them is kept on this side.
struct RowsOut {
    vnl_p_sink sink;
    void* target;
    void operator()(const ITableData& row) const {
        if (sink == nullptr) return;
        ValueArena arena;
        vnl_p_value entry{};
        Codec<ITableData>::put(row, entry, arena);
        vnl_p_value chunk{};
        chunk.items = &entry;
        chunk.count = 1;
        sink(target, &chunk);
    }
};
template <>
struct Argument<RowsOut> {
    explicit Argument(const vnl_p_value& from) : rows{from.sink, from.target} {}
    RowsOut pass() { return rows; }
    void answer(const vnl_p_value&) {}
    RowsOut rows;
};

// A read-only argument by reference: read in, nothing written back.
template <typename T>
struct Argument<const T&> : Argument<T> {
    using Argument<T>::Argument;
    const T& pass() { return this->value; }
};

// Optional text: a NULL pointer stays NULL.
template <>
struct Argument<const char*> {
    explicit Argument(const vnl_p_value& from) : isNull(from.text == nullptr) {
        if (!isNull) text.assign(from.text, from.size);
    }
    const char* pass() { return isNull ? nullptr : text.c_str(); }
    void answer(const vnl_p_value&) {}
    bool isNull;
    std::string text;
};

// The ordering clause: absent (integer 0) is a null pointer.
template <>
struct Argument<IOrderClause*> {
    explicit Argument(const vnl_p_value& from) : present(from.integer != 0) {
        if (present) Codec<IOrderClause>::get(from, order);
    }
    IOrderClause* pass() { return present ? &order : nullptr; }
    void answer(const vnl_p_value&) {}
    bool present;
    IOrderClause order;
};

// The streaming reader's row callback: each row goes to the host's sink,
// whose answer (non-zero: go on) is the callback's.
template <>
struct Argument<const std::function<bool(const ITableData&)>&> {
    explicit Argument(const vnl_p_value& from)
        : onRow([sink = from.sink, target = from.target](const ITableData& row) {
              ValueArena arena;
              vnl_p_value view{};
              Codec<ITableData>::put(row, view, arena);
              return sink != nullptr && sink(target, &view) != 0;
          }) {}
    const std::function<bool(const ITableData&)>& pass() { return onRow; }
    void answer(const vnl_p_value&) {}
    std::function<bool(const ITableData&)> onRow;
};

// The upgrade's step callback: each step goes to the host's sink as three
// items, the step, its index and the number of steps.
template <>
struct Argument<const std::function<void(const IUpgradeStep&, int, int)>&> {
    explicit Argument(const vnl_p_value& from)
        : onStep([sink = from.sink, target = from.target](const IUpgradeStep& step, int index, int count) {
              if (sink == nullptr) return;
              ValueArena arena;
              vnl_p_value items[3] = {};
              Codec<IUpgradeStep>::put(step, items[0], arena);
              items[1].integer = index;
              items[2].integer = count;
              vnl_p_value view{};
              view.items = items;
              view.count = 3;
              sink(target, &view);
          }) {}
    const std::function<void(const IUpgradeStep&, int, int)>& pass() { return onStep; }
    void answer(const vnl_p_value&) {}
    std::function<void(const IUpgradeStep&, int, int)> onStep;
};

template <typename R>
void answerResult(R&& value, const vnl_p_value* result) {
    if (result == nullptr || result->sink == nullptr) return;
    ValueArena arena;
    vnl_p_value out{};
    Codec<std::remove_cv_t<std::remove_reference_t<R>>>::put(value, out, arena);
    result->sink(result->target, &out);
}

// Runs call with the arguments read from arguments[0..]; sends outs and the result.
template <typename R, typename... P, typename Call, std::size_t... I>
int runWith(Call&& call, const vnl_p_value* arguments, vnl_p_value* result, std::index_sequence<I...>) {
    std::tuple<Argument<P>...> read(arguments[I]...);
    if constexpr (std::is_void_v<R>) {
        call(std::get<I>(read).pass()...);
        (std::get<I>(read).answer(arguments[I]), ...);
    } else {
        R value = call(std::get<I>(read).pass()...);
        (std::get<I>(read).answer(arguments[I]), ...);
        answerResult(value, result);
    }
    return VNL_OK;
}

// A dispatcher entry: object, arguments, count, result.
using Entry = int (*)(void*, const vnl_p_value*, int, vnl_p_value*);

template <auto Function>
struct Invoke;

// A member of Class.
template <typename R, typename Class, typename... P, R (Class::*Member)(P...)>
struct Invoke<Member> {
    static int run(void* object, const vnl_p_value* arguments, int count, vnl_p_value* result) {
        if (object == nullptr || count != static_cast<int>(sizeof...(P))) return VNL_E_ARGUMENT;
        Class* self = static_cast<Class*>(object);
        return runWith<R, P...>([self](auto&&... a) -> R { return (self->*Member)(std::forward<decltype(a)>(a)...); },
                                arguments, result, std::index_sequence_for<P...>{});
    }
};

template <typename R, typename Class, typename... P, R (Class::*Member)(P...) const>
struct Invoke<Member> {
    static int run(void* object, const vnl_p_value* arguments, int count, vnl_p_value* result) {
        if (object == nullptr || count != static_cast<int>(sizeof...(P))) return VNL_E_ARGUMENT;
        const Class* self = static_cast<const Class*>(object);
        return runWith<R, P...>([self](auto&&... a) -> R { return (self->*Member)(std::forward<decltype(a)>(a)...); },
                                arguments, result, std::index_sequence_for<P...>{});
    }
};

// A static member or a free function; no object.
template <typename R, typename... P, R (*Function)(P...)>
struct Invoke<Function> {
    static int run(void*, const vnl_p_value* arguments, int count, vnl_p_value* result) {
        if (count != static_cast<int>(sizeof...(P))) return VNL_E_ARGUMENT;
        return runWith<R, P...>([](auto&&... a) -> R { return Function(std::forward<decltype(a)>(a)...); }, arguments,
                                result, std::index_sequence_for<P...>{});
    }
};

// A free function run on the object: its first parameter is Class&.
template <auto Function>
struct InvokeOn;

template <typename R, typename Class, typename... P, R (*Function)(Class&, P...)>
struct InvokeOn<Function> {
    static int run(void* object, const vnl_p_value* arguments, int count, vnl_p_value* result) {
        if (object == nullptr || count != static_cast<int>(sizeof...(P))) return VNL_E_ARGUMENT;
        Class* self = static_cast<Class*>(object);
        return runWith<R, P...>([self](auto&&... a) -> R { return Function(*self, std::forward<decltype(a)>(a)...); },
                                arguments, result, std::index_sequence_for<P...>{});
    }
};

}  // namespace vnl::capi::portable
