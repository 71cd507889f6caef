#!/usr/bin/env python3
"""Lists file-local names that two sources of one unity-built layer share.

A unity batch compiles several sources as one unit, so a static function,
constant or unnamed-namespace type of one file meets the same name from
another: a redefinition stops the build, but an overload with other
parameters is picked silently. This scan reads the declarations at file
scope (column 0, and indented ones inside an unnamed namespace) and prints
each shared name with its files; the build keeps all but one of them out of
the batches (app/CMakeLists.txt runs this at configure time).
Usage: scripts/unity-names.py [--alone]   (--alone: print the files only)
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
    names, depth, anon = set(), 0, []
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
            m = decl.match(re.sub(r'\s+final\b', '', s))
            if m and local and m.group(1) not in skip and '::' not in s.split('(')[0].split('=')[0]:
                names.add(m.group(1))
            elif is_type and anon and m:
                names.add(m.group(1))
        depth += line.count('{') - line.count('}')
        while anon and depth <= anon[-1]:
            anon.pop()
    return names

alone = []
for layer, folders in layers.items():
    owners = collections.defaultdict(list)
    for folder in folders:
        paths = (root / folder).rglob('*.cpp') if folder != '.' else root.glob('*.cpp')
        for p in sorted(paths):
            for n in local_names(p.read_text(encoding='utf-8')):
                owners[n].append(str(p.relative_to(root)))
    kept = set()
    for name, files in sorted(owners.items()):
        if len(files) > 1:
            if '--alone' not in sys.argv:
                print(f'{layer}: {name}: ' + ' '.join(files))
            for f in files[1:]:
                kept.add(f)
    alone += sorted(kept)
if '--alone' in sys.argv:
    print('\n'.join(sorted(set(alone))))
