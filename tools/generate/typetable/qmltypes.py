"""Reader for the .qmltypes files that Qt's type registrar writes."""

import re

_TOKEN = re.compile(r'''
    (?P<ws>\s+|//[^\n]*)
  | (?P<string>"(?:[^"\\]|\\.)*")
  | (?P<number>-?\d+(?:\.\d+)?)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_.]*)
  | (?P<punct>[{}\[\]:;,])
''', re.VERBOSE)


def _tokens(text):
    pos = 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m:
            raise ValueError(f'unexpected character at {pos}: {text[pos:pos + 20]!r}')
        pos = m.end()
        kind = m.lastgroup
        if kind == 'ws':
            continue
        value = m.group()
        if kind == 'string':
            value = bytes(value[1:-1], 'utf-8').decode('unicode_escape')
        elif kind == 'number':
            value = float(value) if '.' in value else int(value)
        yield kind, value


class Object:
    """One block: its kind (Component, Property, ...), its fields and children."""

    def __init__(self, kind):
        self.kind = kind
        self.fields = {}
        self.children = []

    def get(self, key, default=None):
        return self.fields.get(key, default)

    def __getitem__(self, key):
        return self.fields[key]

    def of(self, kind):
        return [c for c in self.children if c.kind == kind]


def parse(text):
    tokens = list(_tokens(text))
    pos = 0

    def peek(offset=0):
        return tokens[pos + offset] if pos + offset < len(tokens) else (None, None)

    def take(expected=None):
        nonlocal pos
        tok = tokens[pos]
        if expected is not None and tok[1] != expected:
            raise ValueError(f'expected {expected!r}, got {tok!r}')
        pos += 1
        return tok

    def value():
        kind, val = peek()
        if val == '[':
            take('[')
            items = []
            while peek()[1] != ']':
                items.append(value())
                if peek()[1] == ',':
                    take(',')
            take(']')
            return items
        take()
        if kind == 'ident':
            return {'true': True, 'false': False}.get(val, val)
        return val

    def block(kind):
        obj = Object(kind)
        take('{')
        while peek()[1] != '}':
            k, name = take()
            if peek()[1] == ':':
                take(':')
                obj.fields[name] = value()
            elif peek()[1] == '{':
                obj.children.append(block(name))
            else:
                raise ValueError(f'unexpected token after {name!r}: {peek()!r}')
            if peek()[1] == ';':
                take(';')
        take('}')
        return obj

    # "import QtQuick.tooling 1.2" then one Module block
    while peek()[1] != 'Module':
        take()
    take('Module')
    return block('Module')
