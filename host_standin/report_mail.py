"""The stand-in host's report mail: the message that `send_email` makes of a session's report, and its
delivery through an SMTP server when one is set (DEEP_HARBOR_SMTP=HOST:PORT)."""
import email.message
import email.utils
import smtplib
import textwrap

from host_standin import strategy_texts
from host_standin.kept_text import one_line, text

SMTP_SETTING = "DEEP_HARBOR_SMTP"
SMTP_TIMEOUT_SECONDS = 10
UNSENDABLE_HEADER = "X-Deep-Harbor-Unsendable"  # why an address of the message cannot be sent to
LINE_LENGTH = 72  # plain text mail, read as it is written


def smtp_server(setting):
    """(host, port) from a HOST:PORT setting, None when it is unset or empty; a ValueError that names
    the setting when it is malformed."""
    if not setting:
        return None
    host, _, port = setting.rpartition(":")
    if not host or not port.isdigit() or not 0 < int(port) < 65536:
        raise ValueError(f"{SMTP_SETTING} must be HOST:PORT, for instance localhost:25, not {setting!r}")
    return host, int(port)


def address_problem(address):
    """What makes `address` no mail address a message can be sent to or from, None when nothing does:
    it is empty, or it holds a line break or another character that is not printable (a header would
    end there, and what follows would be a header of its own)."""
    if not address.strip():
        return "is empty"
    if one_line(address) != address:
        return "holds a line break or another character that is not printable"
    return None


def compose(report, from_addr):
    """The mail of the eleven report values that a session hands to `send_email`: what the host hands
    over, the headers on one line each (what would break one written as an escape, and an address
    that holds one kept for what it is, unsendable)."""
    (casino, table, to_addr, outcome, currency, base_unit, initial_balance, balance, goal, table_time,
     strategy) = (text(value) for value in report)
    message = email.message.EmailMessage()
    message["From"] = one_line(text(from_addr))
    message["To"] = one_line(to_addr)
    message["Subject"] = one_line(f"{strategy} at {casino} / {table}: {outcome}")
    for name, address in (("From", text(from_addr)), ("To", to_addr)):
        if problem := address_problem(address):
            message[UNSENDABLE_HEADER] = f"{name}: \"{one_line(address)}\" {problem}"
    message["Date"] = email.utils.formatdate(localtime=True)
    message["Message-ID"] = email.utils.make_msgid(domain="deep-harbor.example")
    rows = [("Strategy", strategy), ("Table", f"{casino} / {table}"),
            ("Outcome", strategy_texts.outcome_text(outcome)), ("Base unit", f"{base_unit} {currency}"),
            ("Starting balance", f"{money(initial_balance)} {currency}"),
            ("Final balance", f"{money(balance)} {currency}"),
            ("Goal", f"{money(goal)} {currency} of profit"), ("Table time", table_time)]
    width = max(len(label) for label, _ in rows) + 2
    lines = [textwrap.fill(str(value), LINE_LENGTH, initial_indent=f"{label + ':':<{width}}",
                           subsequent_indent=" " * width) for label, value in rows]
    message.set_content("Session report\n\n" + "\n".join(lines) + "\n")
    return message


def money(value):
    try:
        return f"{float(value):.2f}"
    except (TypeError, ValueError):
        return str(value)


def unsendable(message):
    """Why the message cannot be sent, None when it can."""
    problems = message.get_all(UNSENDABLE_HEADER)
    return f"its address cannot be sent to: {'; '.join(problems)}" if problems else None


def send(message, server):
    with smtplib.SMTP(*server, timeout=SMTP_TIMEOUT_SECONDS) as connection:
        connection.send_message(message)
