#include "strategy_module/form_data_file.h"

#include "option_values/form_data_claim.h"
#include "option_values/options_conversion.h"
#include "option_values/whole_numbers.h"

#include <stdexcept>

namespace deep_harbor::module {
namespace {

constexpr char kFormDataFolder[] = "Brightwell_Roulette";
constexpr char kFormDataFile[] = "form_data.txt";

capi::PyRef form_data_path(const DeepHarbor& module)
{
    const capi::PyRef appdata = module.call(Name::os, Name::getenv, "APPDATA");
    if (appdata.get() == Py_None) {
        throw std::invalid_argument("the environment variable APPDATA is not set; the host's form data is read "
                                    "from %APPDATA%\\Brightwell_Roulette\\form_data.txt");
    }
    const capi::PyRef path = module.attribute(Name::os, Name::path);
    const capi::PyRef folder = capi::call_method(path.get(), module.name(Name::join), appdata, kFormDataFolder);
    const capi::PyRef keywords = capi::check(PyDict_New());
    capi::check_status(PyDict_SetItemString(keywords.get(), "exist_ok", Py_True));
    capi::call_with_keywords(module.attribute(Name::os, Name::makedirs).get(), keywords.get(), folder);
    return capi::call_method(path.get(), module.name(Name::join), folder, kFormDataFile);
}

}  // namespace

capi::PyRef read_form_data(const DeepHarbor& module, PyObject* file_path)
{
    const capi::PyRef size = capi::call_method(module.attribute(Name::os, Name::path).get(),
                                               module.name(Name::getsize), file_path);
    if (option_values::equals_zero(size.get())) {
        return capi::PyRef::borrow(Py_None);
    }
    // A byte-order mark or a stray byte in a free-text field must not block a session: the
    // values that matter are ASCII.
    const capi::PyRef file = capi::call(capi::attr(capi::import("builtins").get(), "open").get(), file_path, "r", -1,
                                        "utf-8-sig", "replace");
    const capi::PyRef text = capi::closing(file.get(), "close", [&] { return capi::call_method(file.get(), "read"); });
    return module.call(Name::json, Name::loads, text);
}

StrategyOptions options_from_form_data_file(const DeepHarbor& module)
{
    const capi::PyRef file_path = form_data_path(module);
    StrategyOptions options;
    option_values::claim_form_data(file_path.get(), option_values::ClaimPacing(),
                                   [&](double seconds) { module.sleep(seconds); },
                                   [&](PyObject* path) { return read_form_data(module, path); },
                                   [&](PyObject* data) {
                                       options = option_values::options_from_form_data(data);
                                       return capi::PyRef::borrow(Py_None);
                                   });
    return options;
}

}  // namespace deep_harbor::module
