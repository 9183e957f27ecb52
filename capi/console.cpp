#include "capi/console.h"

#include "capi/call.h"

#include <string>

namespace capi {

void print_line(std::string_view line)
{
    PyObject* const stdout_stream = PySys_GetObject("stdout");  // borrowed
    if (stdout_stream == nullptr || stdout_stream == Py_None) {
        return;
    }
    const PyRef held = PyRef::borrow(stdout_stream);
    std::string text(line);
    text += '\n';
    call_method(stdout_stream, "write", message_text(text));
    call_method(stdout_stream, "flush");
}

}  // namespace capi
