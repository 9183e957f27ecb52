"""The host's form data for `play --form-data`: waited for in real time while the file is empty,
claimed as a session claims it, checked, and handed to the session as it was claimed."""
import contextlib
import dataclasses
import json
import os
import pathlib
import tempfile

from deep_harbor_cli import built_modules
from deep_harbor_cli.failures import STOPPED, Failure, usage
from host_standin import form_server, strategy_texts


@dataclasses.dataclass
class FormData:
    path: pathlib.Path  # the host's form-data file
    options: tuple  # the options as the session reads them from it


@contextlib.contextmanager
def for_the_session(deep_harbor):
    """The host's form data, waited for while its file is empty, checked, and claimed as the session
    claims it (the lab's claim_form_data: a form refused here is put back). For the length of the block
    APPDATA names a folder of the session's own that holds the data as it was claimed, so that what
    is shown is what the session plays, whatever the host writes meanwhile."""
    appdata = os.environ.get("APPDATA")
    if not appdata:
        raise usage("--form-data reads $APPDATA/Brightwell_Roulette/form_data.txt, but APPDATA is not set")
    path = form_server.form_data_path(appdata)
    if not read_form_data(path):
        print(f"Waiting for the form: submit it to fill {path} (deep-harbor serve-form serves it; Ctrl-C stops)",
              flush=True)
    try:
        data = built_modules.lab().claim_form_data(str(path), deep_harbor.read_data_from_file,
                                                   lambda data: checked(data, path))
    except KeyboardInterrupt:  # in the wait or in the claim
        raise Failure(f"stopped while waiting for the form data in {path}", STOPPED) from None
    except ValueError as error:
        raise Failure(f"the form data in {path} is not JSON: {error}") from None
    except OSError as error:
        raise cannot_read(path, error) from None
    with tempfile.TemporaryDirectory(prefix="deep-harbor-appdata-") as own_appdata:
        copy = form_server.form_data_path(own_appdata)
        copy.parent.mkdir()
        copy.write_text(json.dumps(data))
        os.environ["APPDATA"] = own_appdata
        try:
            yield FormData(path, deep_harbor.process_deep_harbor_data(data))
        finally:
            os.environ["APPDATA"] = appdata


def checked(data, path):
    """The form data, when it is a form saved for this strategy; a Failure (and the form put back) when not."""
    if not isinstance(data, dict):
        raise Failure(f"the form data in {path} is not a form: a JSON object was expected, not "
                      f"{type(data).__name__}")
    strategy = data.get("option_menu_strategy")
    if strategy != strategy_texts.STRATEGY:
        saved_for = "no strategy" if strategy in (None, "") else repr(strategy)
        raise Failure(f"the form data in {path} was saved for {saved_for}, not {strategy_texts.STRATEGY}: "
                      f"choose {strategy_texts.STRATEGY} in the form and submit it again")
    return data


def read_form_data(path):
    try:
        return path.read_bytes()
    except OSError as error:
        raise cannot_read(path, error) from None


def cannot_read(path, error):
    if isinstance(error, FileNotFoundError):
        return Failure(f"no form data at {path}: submit the form first (deep-harbor serve-form serves it)")
    return Failure(f"the form data in {path} cannot be read: {error.strerror}")
