"""What the host hands over, as text that the stand-in's files can keep: any value's text, with what
UTF-8 cannot hold (a lone surrogate, as a host may pass on from a name it could not decode) written as
a backslash escape; a spreadsheet cell that a spreadsheet program never runs as a formula; a mail
header's text on one line."""
import re

# A cell that begins with one of these is a formula (or the start of one) in the spreadsheet programs.
FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
# A number written as text: a spreadsheet reads it as the number, never as a formula.
NUMBER_TEXT = re.compile(r"[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?")


def text(value):
    """`value` as text that UTF-8 holds; a value whose str() fails is named by its type."""
    try:
        written = str(value)
    except Exception:  # a host's object whose conversion raises: the record is kept all the same
        written = f"<{type(value).__name__} without a text>"
    return written.encode("utf-8", "backslashreplace").decode("utf-8")


def spreadsheet_cell(value):
    """A CSV cell of `value`: numbers as they are, a text that a spreadsheet would take for a formula
    behind a "'", which the spreadsheet programs show as the text itself."""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return value
    cell = text(value)
    if cell.startswith(FORMULA_STARTS) and not NUMBER_TEXT.fullmatch(cell):
        return "'" + cell
    return cell


def one_line(value):
    """`value` as text with every character that is not printable (line breaks, other control
    characters, lone surrogates) written as a backslash escape."""
    return "".join(character if character.isprintable() else character.encode("unicode_escape").decode("ascii")
                   for character in str(value))
