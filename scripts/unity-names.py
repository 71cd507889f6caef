#!/usr/bin/env python3
"""Lists file-local names that two sources of one unity-built layer share.

A unity batch compiles several sources as one unit, so a static function,
constant or unnamed-namespace type of one file meets the same name from
another: a redefinition stops the build, but an overload with other
parameters is picked silently. This scan reads the declarations at file
scope (column 0, and indented ones inside an unnamed namespace) and prints
each shared name with its files; the build keeps all but one of them out of
the batches (app/CMakeLists.txt runs this at configure time).
Usage: scripts/unity-names.py [--alone] [--demo]   (--alone: print the files only;
--demo: the demo back end instead of the app)
"""
import re, sys, pathlib, collections

root = pathlib.Path(__file__).resolve().parent.parent / 'app'
layers = {'core': ['core'], 'widgets': ['widgets'], 'screens': ['screens', '.']}
decl = re.compile(r'^(?:static\s+|inline\s+)*(?:constexpr\s+|const\s+)*'
                  r'(?:struct|class|enum(?:\s+class)?|using)?\s*'
                  r'[\w:<>,\s\*&]*?\b([A-Za-z_]\w*)\s*(?:\(|=|\{|\[|;|:(?!:))')
skip = {'if', 'for', 'while', 'switch', 'return', 'namespace', 'Q_OBJECT', 'public', 'private',
        'protected', 'signals', 'slots', 'default', 'case', 'else', 'do', 'template', 'operator'}

def local_names(text):
    """Maps each file-local name to its alias text (using X = Y;), or None."""
    names, depth, anon = {}, 0, []
    for line in text.splitlines():
        s = line.strip()
        if s.startswith(('#', '//', '*', '/*')) or not s:
            continue
        at_file_scope = depth == 0 or (anon and depth == anon[-1] + 1)
        if at_file_scope and re.match(r'namespace\s*\{', s):
            anon.append(depth)
        elif at_file_scope and not s.startswith(('}', 'Q_', 'namespace')):
            local = bool(anon) or s.startswith('static ')
            is_type = re.match(r'(struct|class|enum|using)\b', s)
            # Member functions defined out of line (Foo::bar) are not local.
            st = re.sub(r'\s+final\b', '', s)
            m = decl.match(st)
            alias = ' '.join(s.split()) if s.startswith('using ') else None
            # Out of line (Foo::bar) when the name itself is qualified; a
            # qualified return type (std::optional<X> ask) is still local.
            if m and local and m.group(1) not in skip and not st[:m.start(1)].rstrip().endswith('::'):
                names[m.group(1)] = alias
            elif is_type and anon and m:
                names[m.group(1)] = alias
        depth += line.count('{') - line.count('}')
        while anon and depth <= anon[-1]:
            anon.pop()
    return names

def global_names(text):
    """Classes and functions at file scope outside any namespace, not static:
    two of one name in one program break the one-definition rule."""
    names, depth, anon = set(), 0, []
    for line in text.splitlines():
        s = line.strip()
        if s.startswith(('#', '//', '*', '/*')) or not s:
            continue
        if depth == 0 and not re.match(r'namespace\b', s) and not s.startswith(('static ', '}', 'Q_', 'using ', 'template', 'extern')):
            m = re.match(r'(?:class|struct|enum(?:\s+class)?|union)\s+(\w+)', s)
            if m and not s.rstrip().endswith(';'):
                names.add(m.group(1))
            elif not m:
                m = decl.match(s)
                if m and '::' not in s.split('(')[0] and '(' in s and m.group(1) not in skip and not m.group(1).startswith('QTEST'):
                    names.add(m.group(1))
        depth += line.count('{') - line.count('}')
    return names


def header_globals(*folders):
    """Free functions and classes the headers under folders declare."""
    out = set()
    for folder in folders:
        for h in sorted(folder.rglob('*.h')):
            out |= global_names(h.read_text(encoding='utf-8'))
    return out


def batches(files, texts, size, declared=frozenset()):
    """Deals files into unity batches of at most size, no two sharing a
    file-local name; returns {file: batch number}. A file with a local helper
    named like a declared function gets a batch of its own: another file of
    its batch may include the header that declares it."""
    # A local name must not even appear in another file of the batch: a
    # helper overloading a shared one (a local finish() beside the fixture's
    # template) would be picked in the files after it.
    words = {f: set(re.findall(r'[A-Za-z_]\w*', texts[f])) for f in files}
    out, members, solo = {}, [], set()
    for f in files:
        mine = local_names(texts[f])
        if set(mine) & declared:
            solo.add(len(members))
            out[f] = len(members)
            members.append([f])
            continue

        def clash(other):
            theirs = local_names(texts[other])
            same = {n for n in mine if mine[n] and mine[n] == theirs.get(n)}
            return bool((set(mine) - same) & words[other] or (set(theirs) - same) & words[f])

        for i, batch in enumerate(members):
            if i not in solo and len(batch) < size and not any(clash(other) for other in batch):
                batch.append(f)
                out[f] = i
                break
        else:
            members.append([f])
            out[f] = len(members) - 1
    return out


def tests(size):
    """Prints '<test> <program> <batch>' for every tests/tst_*.cpp: the files of an
    area (tst_<area>_*.cpp) make one program, areas of one file share one, except a file declaring a
    global name an earlier file of the area declares, which gets its own."""
    folder = root.parent / 'tests'
    texts = {p.stem: p.read_text(encoding='utf-8') for p in sorted(folder.glob('tst_*.cpp'))}
    declared = header_globals(root, folder / 'support')
    areas = collections.defaultdict(list)
    for name in texts:
        areas[re.match(r'tst_([a-z0-9]+)', name + '_').group(1)].append(name)
    # Areas of one file share one program.
    programs = collections.defaultdict(list)
    for area, names in areas.items():
        programs['tests_' + area if len(names) > 1 else 'tests_single'] += names
    for program, names in sorted(programs.items()):
        taken, members, own = set(), [], []
        for n in names:
            g = global_names(texts[n])
            if g & taken:
                own.append(n)
            else:
                taken |= g
                members.append(n)
        if len(members) == 1:
            own.insert(0, members.pop())
        for n, b in batches(members, texts, size, declared).items():
            print(n, program, b)
        for n in own:
            print(n, n, 0)


def main():
    global root, layers
    if '--tests' in sys.argv:
        return tests(int(sys.argv[sys.argv.index('--tests') + 1]))
    if '--batches' in sys.argv:
        # The demo back end: batch numbers for its sources.
        folder = root.parent / 'demo'
        texts = {p.name: p.read_text(encoding='utf-8') for p in sorted(folder.glob('*.cpp'))}
        size = int(sys.argv[sys.argv.index('--batches') + 1])
        for f, b in batches(list(texts), texts, size, header_globals(folder)).items():
            print(f, b)
        return
    # --demo: the demo back end's folder, one batch list of its own.
    if '--demo' in sys.argv:
        root = root.parent / 'demo'
        layers = {'demo': ['.']}
    alone = []
    # A local helper named like a free function a header declares: a batch
    # holding a file that includes the header sees both (an ambiguous call,
    # or the wrong one picked silently).
    declared = header_globals(root)
    for layer, folders in layers.items():
        owners = collections.defaultdict(list)
        for folder in folders:
            paths = (root / folder).rglob('*.cpp') if folder != '.' else root.glob('*.cpp')
            for p in sorted(paths):
                for n, alias in local_names(p.read_text(encoding='utf-8')).items():
                    owners[n].append((str(p.relative_to(root)), alias))
        kept = set()
        for name, owned in sorted(owners.items()):
            if name in declared:
                if '--alone' not in sys.argv:
                    print(f'{layer}: {name}: a header declares it too: ' + ' '.join(f for f, _ in owned))
                kept.update(f for f, _ in owned)
                continue
            files = [f for f, _ in owned]
            # The same alias in several files is one declaration repeated.
            aliases = {a for _, a in owned}
            if len(files) > 1 and not (len(aliases) == 1 and None not in aliases):
                if '--alone' not in sys.argv:
                    print(f'{layer}: {name}: ' + ' '.join(files))
                for f in files[1:]:
                    kept.add(f)
        alone += sorted(kept)
    if '--alone' in sys.argv:
        print('\n'.join(sorted(set(alone))))


if __name__ == '__main__':
    main()
