#!/usr/bin/env python3
"""Every write a screen starts is held by the kit.

A write is any call of a core function that returns a task and whose name
says it changes something (post…, put…, patch…, delete…, remove…, pay…,
set…, …), awaited or handed on (co_await, return, or as an argument) in a
source of app/screens. The function it stands in (one piece per function: a function
ends with a brace at the start of a line) must hold it:
  - it runs writes through the kit's runner (runWrite, startWrite,
    startHeld, loadForm), whose press holds the control;
  - it is a form's submit (a task of an optional refusal or text, or the
    closure given to setOnSubmit): the form is busy while it runs;
  - it takes a Press and gives up when that was not taken (if (!press)),
    or hands its press on to such a function;
  - it passes its write to a function of the screens that is such a runner
    (a closure given to HallScreen::run, to TabActions::write);
  - it is a helper that only held functions call.
Anything else is named, unless listed below with the reason it needs no
press. Run by ctest: writes-held.py <the app folder>.
"""
import pathlib
import re
import sys

# file, write: why it needs no press
ALLOWED = {
    ('screens/cash/close_shift_form.cpp', 'logout'):
        'the sign-out after a closed shift follows on a timer, not on a press',
    ('screens/signin/club_screen.cpp', 'openClub'):
        'a read of the club by its code kept in this device\'s store; no back-end write, the sign-in form waits',
    ('screens/signin/login_screen.cpp', 'forgetClub'):
        'clears this device\'s sign-in and club: a repeat changes nothing',
}

WRITE = re.compile(r'^(post|put|patch|delete|remove|approve|reject|attach|pay|add|adjust|cancel|create|sync|set|'
                   r'send|save|open|close|logout|forget|write|confirm|install)(?=[A-Z]|$)')
# Names screens also give their own things (a field «open», a local save()):
# a write only when called on its owner's accessor (shiftController().open).
GENERIC = {'open', 'close', 'save', 'write', 'send', 'confirm', 'install', 'adjust', 'post', 'put', 'patch'}
RUNNERS = re.compile(r'\b(runWrite|startWrite|startHeld|loadForm)\(')
FORM = re.compile(r'QCoro::Task<std::optional<|setOnSubmit\(')
DEFINED = re.compile(r'^(?:[\w:<>,*&\s]+?\s)?(?:\w+::)*(~?\w+)\(', re.M)


def write_names(app):
    decl = re.compile(r'QCoro::Task<[^;{]*?>\s+(\w+)\(')
    names = set()
    for header in (app / 'core').rglob('*.h'):
        if header.name == 'api.h':  # the client: no screen reaches it
            continue
        names.update(n for n in decl.findall(header.read_text()) if WRITE.match(n))
    return names


def pieces(text):
    out = []
    for piece in text.split('\n}\n'):
        first = DEFINED.search(piece)
        out.append((first.group(1) if first else '', piece))
    return out


def press_held(piece):
    for var in re.findall(r'\bPress\s+(\w+)', piece):
        if re.search(r'if \(!' + var + r'\b', piece) or re.search(r'\w\(\s*(std::move\()?' + var + r'\b', piece):
            return True
    return bool(re.search(r'\w\(\s*pressFor\(', piece))


def main():
    app = pathlib.Path(sys.argv[1])
    names = write_names(app)
    call = re.compile(r'(?:\bco_await\s+|\breturn\s+|\(\s*)((?:[\w:]+(?:\([^()]*\))?(?:\.|->|::))*)(' +
                      '|'.join(sorted(names)) + r')\(')
    sources = {src: pieces(src.read_text()) for src in sorted((app / 'screens').rglob('*.cpp'))}
    # Functions of the screens that run what they are given with a press.
    runners = {name for ps in sources.values() for name, piece in ps
               if name and RUNNERS.search(piece) and 'std::function<' in piece.split('{', 1)[0]}
    runner_call = re.compile(r'\b(' + '|'.join(sorted(runners)) + r')\(') if runners else None

    def held(piece):
        return bool(RUNNERS.search(piece) or FORM.search(piece) or press_held(piece)
                    or (runner_call and runner_call.search(piece)))

    found = []
    for src, ps in sources.items():
        rel = str(src.relative_to(app))
        for name, piece in ps:
            for m in call.finditer(piece):
                write = m.group(2)
                if write in GENERIC and not re.search(r'(\)(\.|->)|::)$', m.group(1)):
                    continue
                if held(piece) or (rel, write) in ALLOWED:
                    continue
                found.append((rel, name, m.group(1) + write))
    # A helper no unheld function calls is held by its callers.
    changed = True
    while changed and found:
        changed = False
        for entry in list(found):
            rel, name, _ = entry
            if not name:
                continue
            use = re.compile(r'\b' + name + r'\(')
            callers = [(n, p) for ps in sources.values() for n, p in ps if n != name and use.search(p)]
            if callers and all(held(p) for _, p in callers):
                found.remove(entry)
                changed = True
    for rel, name, write in found:
        print(f'{rel}: {write} in {name or "?"} is started without a held press '
              '(go through runWrite / startWrite, take a Press, or list it with its reason)')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
