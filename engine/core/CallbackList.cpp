/*
 * Runs, checks and converts the persistent calls of callback lists. Reading is strict: an entry
 * without a target or with an unknown method throws, so a bad scene entry shows up at load.
 * Invoking is lenient, because targets can die later: a dead target is skipped, and other problems
 * are logged while the list goes on.
 */
#include "engine/core/CallbackList.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"

namespace engine::detail {

void InvokePersistent(const PersistentCall& call, const Value* dynamicArgument) {
    Object* target = call.target.get();
    if (target == nullptr)
        return;
    const MethodInfo* m = target->GetClassInfo().FindMethod(call.method);
    if (m == nullptr) {
        Log::Error("Callback target " + target->GetClassInfo().name() + " on '" + target->name() +
                   "' has no method '" + call.method + "'");
        return;
    }
    const Value* argument = nullptr;
    // A constant argument wins over the list's own. A method without parameters gets null even if
    // the entry has an argument.
    if (m->arity == 1)
        argument = call.hasArgument ? &call.argument : dynamicArgument;
    if (m->arity == 1 && argument == nullptr) {
        Log::Error("Callback " + call.method + " needs an argument");
        return;
    }
    Runtime::Guard(call.method.c_str(), target, [&] { m->call(target, argument); });
}

void ValidatePersistent(const PersistentCall& call) {
    Object* target = call.target.get();
    if (target == nullptr)
        throw std::runtime_error("callback '" + call.method + "' has no target");
    if (target->GetClassInfo().FindMethod(call.method) == nullptr)
        throw std::runtime_error("callback target " + target->GetClassInfo().name() + " on '" +
                                 target->name() + "' has no method '" + call.method + "'");
}

Value WritePersistentCalls(const std::vector<PersistentCall>& calls) {
    Value::Array items;
    for (const auto& call : calls) {
        Value item = Value::MakeMap();
        item.Set("target", Value::MakeRef(call.target.get()));
        item.Set("method", Value(call.method));
        // The key is written only when set, since ReadPersistentCalls takes its mere presence as
        // `hasArgument`.
        if (call.hasArgument)
            item.Set("argument", call.argument);
        items.push_back(std::move(item));
    }
    return Value(std::move(items));
}

std::vector<PersistentCall> ReadPersistentCalls(const Value& value) {
    std::vector<PersistentCall> calls;
    const auto& items = value.AsArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const Value& item = items[i];
        try {
            const Value* target = item.Find("target");
            const Value* method = item.Find("method");
            if (method == nullptr)
                throw std::runtime_error("missing \"method\"");
            PersistentCall call;
            // A missing "target" becomes a null reference here, which ValidatePersistent then
            // rejects.
            call.target.Reset(target != nullptr ? target->AsRef() : nullptr);
            call.method = method->AsString();
            if (const Value* arg = item.Find("argument")) {
                call.hasArgument = true;
                call.argument = *arg;
            }
            ValidatePersistent(call);
            calls.push_back(std::move(call));
        } catch (const std::exception& e) {
            // Adds the zero-based index and drops the whole list: a second entry without a method
            // gives `[1]: missing "method"`.
            throw std::runtime_error("[" + std::to_string(i) + "]: " + e.what());
        }
    }
    return calls;
}

}  // namespace engine::detail
