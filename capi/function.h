// A module's function, declared once: its name, its parameters in order, its documentation and
// its body. The interpreter's own argument parsing takes exactly those parameters, by position
// or by name, with its usual errors (a wrong count is its TypeError); the body then runs inside
// `guarded`, so no C++ exception reaches the interpreter. Parameters from `required` on may be
// left out: their arguments are then null.
#pragma once

#include "capi/python_error.h"

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace capi {

template <std::size_t Count>
struct Function {
    using Arguments = std::array<PyObject*, Count>;  // borrowed, in the order of `parameters`

    const char* name;
    std::array<const char*, Count> parameters;
    std::string (*doc)();  // gives the documentation; null for a function without one
    PyRef (*body)(PyObject* module, const Arguments& arguments);
    std::size_t required = Count;  // how many leading parameters must be given
};

namespace detail {

template <std::size_t Count>
class ArgumentParser {
public:
    explicit ArgumentParser(const Function<Count>& function)
        : format_(std::string(function.required, 'O') + (function.required < Count ? "|" : "") +
                  std::string(Count - function.required, 'O') + ":" + function.name)
    {
        for (std::size_t i = 0; i < Count; ++i) {
            keywords_[i] = function.parameters[i];
        }
    }

    bool parse(PyObject* args, PyObject* kwargs, typename Function<Count>::Arguments& arguments) const
    {
        return parse(args, kwargs, arguments, std::make_index_sequence<Count>{});
    }

private:
    template <std::size_t... Index>
    bool parse(PyObject* args, PyObject* kwargs, typename Function<Count>::Arguments& arguments,
               std::index_sequence<Index...>) const
    {
        return PyArg_ParseTupleAndKeywords(args, kwargs, format_.c_str(), const_cast<char**>(keywords_.data()),
                                           &arguments[Index]...) != 0;
    }

    std::string format_;  // one "O" per parameter, "|" before the optional ones, then ":" and the name
    std::array<const char*, Count + 1> keywords_{};  // the parameter names, null-terminated
};

template <const auto& function>
constexpr std::size_t parameter_count = std::tuple_size_v<std::remove_cv_t<decltype(function.parameters)>>;

template <const auto& function>
PyObject* call(PyObject* module, PyObject* args, PyObject* kwargs)
{
    static const ArgumentParser<parameter_count<function>> parser(function);
    typename Function<parameter_count<function>>::Arguments arguments{};
    if (!parser.parse(args, kwargs, arguments)) {
        return nullptr;
    }
    return guarded([&] { return function.body(module, arguments); });
}

// The documentation headed by the text signature "name(parameters)\n--\n\n", from which the
// interpreter's inspect.signature knows the parameters; an optional one shows as "name=None".
template <const auto& function>
const char* documentation()
{
    if (function.doc == nullptr) {
        return nullptr;
    }
    static const std::string text = [] {
        std::string signature = std::string(function.name) + "(";
        for (std::size_t i = 0; i < parameter_count<function>; ++i) {
            signature += (i == 0 ? "" : ", ") + std::string(function.parameters[i]) +
                         (i < function.required ? "" : "=None");
        }
        return signature + ")\n--\n\n" + function.doc();
    }();
    return text.c_str();
}

}  // namespace detail

// The method-table entry of a function declared as a Function object of static storage.
template <const auto& function>
PyMethodDef method_def()
{
    PyObject* (*const call)(PyObject*, PyObject*, PyObject*) = detail::call<function>;
    return {function.name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call)),
            METH_VARARGS | METH_KEYWORDS, detail::documentation<function>()};
}

}  // namespace capi
