// The host's form-data file, any bytes, read as a session reads it: the Deep_Harbor module's
// read_data_from_file and process_deep_harbor_data, in an embedded interpreter over the stand-in's
// host modules. Either the seven options within their limits, None for an empty file only, or a
// clear error: the JSON reader's ValueError (or its RecursionError for nesting too deep) for content
// that is not JSON, TypeError for JSON that is no mapping.
#include "fuzz/fuzz_check.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// The interpreter keeps objects for the length of the process: they are no leaks of one input.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

PyObject* module = nullptr;
std::string file_path;

bool is_int_within(PyObject* value, long long lowest, long long highest)
{
    if (!PyLong_CheckExact(value)) {
        return false;
    }
    const long long number = PyLong_AsLongLong(value);
    return !PyErr_Occurred() && number >= lowest && number <= highest;
}

bool is_one_of(PyObject* value, const char* first, const char* second)
{
    return PyUnicode_Check(value) &&
           (PyUnicode_CompareWithASCIIString(value, first) == 0 || PyUnicode_CompareWithASCIIString(value, second) == 0);
}

void check_options(PyObject* options)
{
    FUZZ_CHECK(PyTuple_Check(options) && PyTuple_Size(options) == 7);
    FUZZ_CHECK(is_one_of(PyTuple_GetItem(options, 0), "immediate", "catch"));
    FUZZ_CHECK(is_int_within(PyTuple_GetItem(options, 1), 1, 20));
    PyObject* progression = PyTuple_GetItem(options, 2);
    FUZZ_CHECK(PyList_Check(progression) && PyList_Size(progression) > 0);
    for (Py_ssize_t i = 0; i < PyList_Size(progression); ++i) {
        FUZZ_CHECK(is_int_within(PyList_GetItem(progression, i), 0, INT64_MAX));
    }
    FUZZ_CHECK(PyBool_Check(PyTuple_GetItem(options, 3)));
    FUZZ_CHECK(is_int_within(PyTuple_GetItem(options, 4), 0, INT64_MAX));
    FUZZ_CHECK(is_one_of(PyTuple_GetItem(options, 5), "red", "six_ds"));
    FUZZ_CHECK(is_int_within(PyTuple_GetItem(options, 6), 0, INT64_MAX));
}

// The error set in the interpreter is one of `first` or `second`, with a message; it is cleared.
void check_clear_error(PyObject* first, PyObject* second)
{
    PyObject* error = PyErr_GetRaisedException();
    FUZZ_CHECK(error != nullptr);
    FUZZ_CHECK(PyErr_GivenExceptionMatches(error, first) || PyErr_GivenExceptionMatches(error, second));
    PyObject* message = PyObject_Str(error);
    FUZZ_CHECK(message != nullptr && PyUnicode_GetLength(message) > 0);
    Py_DECREF(message);
    Py_DECREF(error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Py_InitializeEx(0);
    const std::string setup = std::string("import sys, tempfile\n") + "sys.path[:0] = ['" DEEP_HARBOR_MODULE_DIR
                              "', '" DEEP_HARBOR_SOURCE_DIR "']\n" +
                              "from host_standin import host_modules\nhost_modules.install()\n"
                              "import Deep_Harbor\n"
                              "form_data_folder = tempfile.mkdtemp(prefix='fuzz-form-data-')\n";
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* names = PyModule_GetDict(main);
    PyObject* ran = PyRun_String(setup.c_str(), Py_file_input, names, names);
    if (ran == nullptr) {
        PyErr_Print();
        std::abort();
    }
    Py_DECREF(ran);
    module = PyDict_GetItemString(names, "Deep_Harbor");
    file_path = std::string(PyUnicode_AsUTF8(PyDict_GetItemString(names, "form_data_folder"))) + "/form_data.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(file_path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PyObject* value = PyObject_CallMethod(module, "read_data_from_file", "s", file_path.c_str());
    if (value == nullptr) {
        FUZZ_CHECK(size > 0);
        check_clear_error(PyExc_ValueError, PyExc_RecursionError);
        return 0;
    }
    FUZZ_CHECK((value == Py_None) == (size == 0));
    if (value != Py_None) {
        PyObject* options = PyObject_CallMethod(module, "process_deep_harbor_data", "O", value);
        if (options == nullptr) {
            FUZZ_CHECK(!PyDict_Check(value));
            check_clear_error(PyExc_TypeError, PyExc_TypeError);
        } else {
            FUZZ_CHECK(PyDict_Check(value));
            check_options(options);
            Py_DECREF(options);
        }
    }
    Py_DECREF(value);
    return 0;
}
