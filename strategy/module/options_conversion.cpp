#include "strategy/module/options_conversion.h"

#include "capi/call.h"
#include "strategy/module/facilities.h"
#include "strategy/module/whole_numbers.h"
#include "strategy/text/number_reading.h"
#include "strategy/options/option_readings.h"

#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace deep_harbor::module {
namespace {

// The value of `read()`, or `fallback` when the interpreter raised an Exception on the way
// (or memory ran out). KeyboardInterrupt and SystemExit go on to the host.
template <class T, class Read>
T reading_or(T fallback, Read&& read)
{
    try {
        return read();
    } catch (const capi::PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
    } catch (const std::bad_alloc&) {
        // Like the interpreter's MemoryError: the value is too big to read.
    }
    return fallback;
}

// The elements of a list or tuple, any other value as the only one. Taken out first, so
// that conversions running the interpreter's code cannot change what is being walked.
std::vector<capi::PyRef> elements_or_itself(PyObject* value)
{
    std::vector<capi::PyRef> elements;
    if (PyList_Check(value)) {
        const Py_ssize_t size = PyList_Size(value);
        for (Py_ssize_t i = 0; i < size; ++i) {
            elements.push_back(capi::PyRef::borrow(PyList_GetItem(value, i)));
        }
    } else if (PyTuple_Check(value)) {
        const Py_ssize_t size = PyTuple_Size(value);
        for (Py_ssize_t i = 0; i < size; ++i) {
            elements.push_back(capi::PyRef::borrow(PyTuple_GetItem(value, i)));
        }
    } else {
        elements.push_back(capi::PyRef::borrow(value));
    }
    return elements;
}

// Form data: a number as it is (a boolean is 1 or 0, an integer too large for a double
// fails), a text in the decimal syntax; anything else fails.
std::optional<double> number_of(PyObject* value)
{
    return reading_or(std::optional<double>(), [&]() -> std::optional<double> {
        if (PyLong_Check(value)) {
            const double number = PyLong_AsDouble(value);
            if (number == -1.0 && PyErr_Occurred()) {
                capi::throw_python_error();
            }
            return number;
        }
        if (PyFloat_Check(value)) {
            return capi::to_double(value);
        }
        if (PyUnicode_Check(value)) {
            return number_from_text(capi::utf8(value));
        }
        return std::nullopt;
    });
}

std::int64_t whole_number_of(PyObject* value, std::int64_t fallback)
{
    const std::optional<double> number = number_of(value);
    return (number ? truncate_to_whole(*number) : std::nullopt).value_or(fallback);
}

// A value's text form, as the interpreter's str() gives it, read as the start mode; a value
// without one (str() raised) is read as "immediate".
StartMode mode_of(PyObject* value)
{
    return reading_or(StartMode::immediate, [&] { return mode_from_text(capi::str(value)); });
}

bool truthy_of(PyObject* value)
{
    if (PyBool_Check(value)) {
        return value == Py_True;
    }
    return reading_or(false, [&] { return truthy_text(capi::str(value)); });
}

DummyType dummy_type_of(PyObject* value)
{
    if (!PyUnicode_Check(value)) {
        return DummyType::red;
    }
    return reading_or(DummyType::red, [&] { return dummy_type_from_text(capi::utf8(value)); });
}

// The text read by the interpreter's literal reader; nullopt when it is no literal it can
// read, whatever the reason (syntax, the digit limit, nesting too deep, memory).
std::optional<capi::PyRef> literal_of(PyObject* text)
{
    return reading_or(std::optional<capi::PyRef>(), [&]() -> std::optional<capi::PyRef> {
        const capi::PyRef ast = capi::check(PyImport_ImportModule("ast"));
        return capi::call_method(ast.get(), "literal_eval", text);
    });
}

// Form data: every candidate that reads as a number above 0 and rounds gives a step; the
// others are skipped.
std::vector<std::int64_t> progression_of(PyObject* value)
{
    std::vector<std::int64_t> steps;
    const auto add_step = [&](std::optional<double> number) {
        if (!number) {
            return;
        }
        const StepReading step = read_step(*number);
        if (step.outcome == StepReading::Outcome::clicks) {
            steps.push_back(step.clicks);
        }
    };
    std::optional<capi::PyRef> literal;
    if (PyUnicode_Check(value)) {
        literal = literal_of(value);
        if (!literal) {
            const std::string text = reading_or(std::string(), [&] { return capi::utf8(value); });
            for (const std::string_view piece : progression_pieces(text)) {
                add_step(number_from_text(piece));
            }
            return progression_or_default(std::move(steps));
        }
    }
    for (const capi::PyRef& candidate : elements_or_itself(literal ? literal->get() : value)) {
        add_step(number_of(candidate.get()));
    }
    return progression_or_default(std::move(steps));
}

// A list or text would answer `in` without complaint, so a non-mapping is caught before the
// first lookup.
void require_mapping(PyObject* data)
{
    if (PyDict_Check(data) || PyObject_HasAttrString(data, "keys")) {
        return;
    }
    const capi::PyRef type = capi::check(PyObject_Type(data));
    const capi::PyRef name = capi::check(PyType_GetName(reinterpret_cast<PyTypeObject*>(type.get())));
    PyErr_Format(PyExc_TypeError, "form data must be a mapping, not %U", name.get());
    capi::throw_python_error();
}

// The value of the first of `keys` that `data` holds, whatever it is; none when it holds none.
std::optional<capi::PyRef> raw_value(PyObject* data, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const capi::PyRef key_object = capi::to_py(key);
        if (capi::check_status(PySequence_Contains(data, key_object.get())) == 1) {
            return capi::check(PyObject_GetItem(data, key_object.get()));
        }
    }
    return std::nullopt;
}

// Sequence item: each element through float(); one that cannot be rounded (NaN, inf)
// spoils the whole option.
std::vector<std::int64_t> progression_from_item(PyObject* item)
{
    std::vector<std::int64_t> steps;
    for (const capi::PyRef& element : elements_or_itself(item)) {
        const StepReading step = read_step(capi::to_double(capi::check(PyNumber_Float(element.get())).get()));
        switch (step.outcome) {
        case StepReading::Outcome::clicks:
            steps.push_back(step.clicks);
            break;
        case StepReading::Outcome::not_above_zero:
            break;
        case StepReading::Outcome::unroundable:
            return StrategyOptions().progression;
        }
    }
    return progression_or_default(std::move(steps));
}

capi::PyRef int_list(const std::vector<std::int64_t>& values)
{
    capi::PyRef list = capi::check(PyList_New(static_cast<Py_ssize_t>(values.size())));
    for (std::size_t i = 0; i < values.size(); ++i) {
        capi::check_status(PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), capi::to_py(values[i]).release()));
    }
    return list;
}

void close_after_failure(PyObject* file)
{
    try {
        capi::call_method(file, "close");
    } catch (const capi::PythonError&) {
        // The failure that brought us here is the one to report.
    }
}

}  // namespace

capi::PyRef read_form_data(PyObject* module, PyObject* file_path)
{
    const capi::PyRef path_module = capi::attr(facility(module, "os").get(), "path");
    const capi::PyRef size = capi::call_method(path_module.get(), "getsize", file_path);
    if (equals_zero(size.get())) {
        return capi::PyRef::borrow(Py_None);
    }
    // A byte-order mark or a stray byte in a free-text field must not block a session: the
    // values that matter are ASCII.
    const capi::PyRef open = capi::attr(capi::check(PyImport_ImportModule("builtins")).get(), "open");
    const capi::PyRef file = capi::call(open.get(), file_path, "r", -1, "utf-8-sig", "replace");
    capi::PyRef text;
    try {
        text = capi::call_method(file.get(), "read");
    } catch (...) {
        capi::pass_thread_end();
        close_after_failure(file.get());
        throw;
    }
    capi::call_method(file.get(), "close");
    return capi::call_method(facility(module, "json").get(), "loads", text);
}

StrategyOptions options_from_form_data(PyObject* data)
{
    require_mapping(data);
    const StrategyOptions defaults;
    StrategyOptions options;
    if (const auto raw = raw_value(data, {"start_mode", "dh_mode", "mode"})) {
        options.mode = mode_of(raw->get());
    }
    if (const auto raw = raw_value(data, {"wait", "n", "misses"})) {
        options.n = limit_misses(whole_number_of(raw->get(), defaults.n));
    }
    if (const auto raw = raw_value(data, {"progression", "dh_prog", "prog"})) {
        options.progression = progression_of(raw->get());
    }
    if (const auto raw = raw_value(data, {"increment", "dh_increment"})) {
        options.increment = truthy_of(raw->get());
    }
    if (const auto raw = raw_value(data, {"dummy_every", "dh_dummy_every", "dummy_n"})) {
        options.dummy_every = limit_count(whole_number_of(raw->get(), defaults.dummy_every));
    }
    if (const auto raw = raw_value(data, {"dummy_type", "dh_dummy_type"})) {
        options.dummy_type = dummy_type_of(raw->get());
    }
    if (const auto raw = raw_value(data, {"seed_spins", "dh_seed", "seed"})) {
        options.seed_spins = limit_count(whole_number_of(raw->get(), defaults.seed_spins));
    }
    return options;
}

StrategyOptions options_from_sequence(PyObject* number)
{
    const StrategyOptions defaults;
    const auto item = [&](int index) { return capi::check(PyObject_GetItem(number, capi::to_py(index).get())); };
    StrategyOptions options;
    options.mode = reading_or(defaults.mode, [&] { return mode_of(item(0).get()); });
    options.n = limit_misses(reading_or(defaults.n, [&] { return whole_number(item(1).get()); }));
    options.progression = reading_or(defaults.progression, [&] { return progression_from_item(item(2).get()); });
    options.increment = reading_or(defaults.increment, [&] { return capi::truth(item(3).get()); });
    options.dummy_every = limit_count(reading_or(defaults.dummy_every, [&] { return whole_number(item(4).get()); }));
    options.dummy_type =
        reading_or(defaults.dummy_type, [&] { return dummy_type_from_text(capi::str(item(5).get())); });
    options.seed_spins = limit_count(reading_or(defaults.seed_spins, [&] { return whole_number(item(6).get()); }));
    return options;
}

capi::PyRef options_to_tuple(const StrategyOptions& options)
{
    return capi::check(PyTuple_Pack(7, capi::to_py(mode_name(options.mode)).get(), capi::to_py(options.n).get(),
                                    int_list(options.progression).get(), capi::to_py_bool(options.increment).get(),
                                    capi::to_py(options.dummy_every).get(),
                                    capi::to_py(dummy_type_name(options.dummy_type)).get(),
                                    capi::to_py(options.seed_spins).get()));
}

}  // namespace deep_harbor::module
