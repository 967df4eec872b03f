#!/usr/bin/env python3
"""Builds the built-in type tables of the project model from Qt's .qmltypes.

Run by hand inside the build root, never by the build:

    tools/env python3 tools/generate/typetable/generate.py [--check] [--qml-dir DIR]

It reads the type descriptions of the seventeen known QML modules, numbers
modules, types, property declarations and enumerator names, applies the
adjustments of adjustments.py (which keep every id that project files store
and the program uses as a constant), checks the result against the fixed type
order of typenames.txt and writes src/libs/systemstorage/systemtables*.cpp, and
builtinids.h, the named constants of the ids pinned.py lists (--ids-only
writes that header alone, from pinned.py, without Qt's data). The ids are part
of the project file format: a regenerated table must keep them, and the
generator stops when it would not.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import qmltypes  # noqa: E402
import adjustments  # noqa: E402
import pinned  # noqa: E402
import emit  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
OUTPUT_DIR = os.path.join(REPO, 'src', 'libs', 'systemstorage')
IDS_HEADER = 'builtinids.h'

MODULES = [
    'QML',
    'QtQml',
    'QtQml.Models',
    'QtQml.WorkerScript',
    'QtQml.StateMachine',
    'QtQml.XmlListModel',
    'QtQml.DesignSupport',
    'QtQuick',
    'QtQuick.Timeline',
    'QtQuick.Timeline.BlendTrees',
    'QtQuick.VectorImage',
    'QtQuick.Templates',
    'QtQuick.Shapes',
    'QtQuick.Shapes.DesignHelpers',
    'QtQuick.Layouts',
    'QtQuick.Effects',
    'QtQuick.Controls.Basic',
]
BASIC = MODULES.index('QtQuick.Controls.Basic') + 1
TEMPLATES = MODULES.index('QtQuick.Templates') + 1

_TT = pinned.TYPE_TRAITS
TRAIT_OBJECT = _TT['Object']
TRAIT_VALUE = _TT['Value']
TRAIT_LIST = _TT['List']
TRAIT_ENUMERATION = _TT['Enumeration'] | _TT['Value']
TRAIT_CUSTOM_PARSER = _TT['CustomParser'] | _TT['Object']
TRAIT_SINGLETON = _TT['Singleton'] | _TT['Object']
TRAIT_NAMESPACE = _TT['Namespace']

_DT = pinned.DECLARATION_TRAITS
DECL_READONLY = _DT['ReadOnly']
DECL_POINTER = _DT['Pointer']
DECL_LIST = _DT['List']
DECL_FINAL = _DT['Final']
DECL_REQUIRED = _DT['Required']
DECL_CONSTANT = _DT['Constant']

# Names under which QML exports a type a second time; the table keeps one name.
EXPORT_ALIASES = {'real', 'variant'}

# Property types that QML writes as grouped properties (anchors.fill): their
# properties become dotted declarations of the type that holds them.
GROUPED_TYPES = adjustments.GROUPED_TYPES

# C++ spellings of value types that the registrar leaves as they are.
TYPE_SYNONYMS = {
    'qreal': 'double',
    'float': 'double',
    'uint': 'int',
    'qint64': 'int',
    'qlonglong': 'int',
    'QStringList': 'QList<QString>',
    'QVariantList': 'QList<QVariant>',
}


def fail(message):
    sys.exit(f'typetable: {message}')


class Type:
    def __init__(self, module, name, key, traits):
        self.module = module          # 1-based module id
        self.name = name              # table name (Item, Text.HAlignment)
        self.key = key                # sort key of the table order
        self.traits = traits
        self.component = None         # qmltypes component (object and value types)
        self.components = []          # every component exported under the name
        self.qml_file = None          # QML-defined types: their own declarations
        self.prototype_cxx = None     # base given by C++ name
        self.prototype_type = None    # base given as a table type (QML files)
        self.enum_values = []         # enumeration types
        self.element = None           # list types: the element's table type
        self.id = 0
        self.prototype = 0
        self.chain = []
        self.local = []
        self.default_property = 0
        self.signals = []
        self.functions = []
        self.enumerators = []
        self.cxx_name = None          # added value types: their C++ name
        self.qml_root = None          # QML-defined types: the root's type name
        self.qml_signals = []
        self.qml_functions = []


class Declaration:
    def __init__(self, name, owner, cxx_type, traits, scope=None):
        self.name = name
        self.owner = owner            # Type
        self.cxx_type = cxx_type      # as qmltypes writes it, resolved later
        self.scope = scope            # component whose enums a relative name means
        self.traits = traits
        self.type_id = 0
        self.id = 0


class Loader:
    def __init__(self, qml_dir):
        self.qml_dir = qml_dir
        self.components = {}
        self.module_files = {}
        self.missing_modules = []
        self._load()

    def _module_path(self, module):
        if module == 'QML':
            return os.path.join(self.qml_dir, 'builtins.qmltypes')
        return os.path.join(self.qml_dir, *module.split('.'), 'plugins.qmltypes')

    def _load(self):
        for module in MODULES:
            path = self._module_path(module)
            if not os.path.exists(path):
                self.missing_modules.append(module)
                continue
            parsed = qmltypes.parse(open(path, encoding='utf-8').read())
            self.module_files[module] = parsed
            for component in parsed.of('Component'):
                self.components.setdefault(component['name'], component)
        # Bases of the modules' types may live in other modules' files.
        for root, _, files in sorted(os.walk(self.qml_dir)):
            for file in sorted(files):
                if file.endswith('.qmltypes'):
                    parsed = qmltypes.parse(open(os.path.join(root, file), encoding='utf-8').read())
                    for component in parsed.of('Component'):
                        self.components.setdefault(component['name'], component)

    def basic_qml_types(self):
        """The QML-file types of the Basic style: name, file, singleton flag."""
        directory = os.path.join(self.qml_dir, 'QtQuick', 'Controls', 'Basic')
        result = {}
        for line in open(os.path.join(directory, 'qmldir'), encoding='utf-8'):
            words = line.split()
            singleton = False
            if words and words[0] == 'singleton':
                singleton = True
                words = words[1:]
            if len(words) == 3 and words[2].endswith('.qml'):
                result.setdefault(words[0], (os.path.join(directory, words[2]), singleton))
        return result


def export_names(component, module):
    names = []
    for export in component.get('exports', []):
        exported_module, rest = export.split('/', 1)
        name, version = rest.split(' ')
        if exported_module == module and name not in EXPORT_ALIASES:
            major, minor = (int(v) for v in version.split('.'))
            names.append((name, (major, minor)))
    return names


def enum_name(enum):
    # A flag enumeration is listed under its plural (Flags) with the singular
    # enum as alias (Flag); the table names it by the shorter of the two when
    # one extends the other.
    name = enum['name']
    alias = enum.get('alias')
    if alias and (name.startswith(alias) or alias.startswith(name)):
        return min(name, alias, key=len)
    return name


QML_PROPERTY = re.compile(
    r'^    (?:(?:readonly|required|default)\s+)*property\s+([\w<>.]+)\s+(\w+)')
QML_SIGNAL = re.compile(r'^    signal\s+(\w+)')
QML_FUNCTION = re.compile(r'^    function\s+(\w+)')
QML_ROOT = re.compile(r'^(?:\w+\.)?(\w+)\s*\{')


def read_qml_file(path):
    """The root type, the root's own properties, signals and functions."""
    root = None
    properties = []
    signals = []
    functions = []
    for line in open(path, encoding='utf-8'):
        if root is None:
            m = QML_ROOT.match(line)
            if m:
                root = m.group(1)
            continue
        m = QML_PROPERTY.match(line)
        if m:
            words = line.split()
            traits = 0
            if 'readonly' in words[:3]:
                traits |= DECL_READONLY
            if 'required' in words[:3]:
                traits |= DECL_REQUIRED
            properties.append((m.group(2), m.group(1), traits))
            continue
        m = QML_SIGNAL.match(line)
        if m:
            signals.append(m.group(1))
            continue
        m = QML_FUNCTION.match(line)
        if m:
            functions.append(m.group(1))
    return root, properties, signals, functions


def type_traits(component):
    if component.get('accessSemantics') == 'value':
        return TRAIT_VALUE
    if component.get('accessSemantics') == 'none':
        return TRAIT_NAMESPACE
    if component.get('hasCustomParser'):
        return TRAIT_CUSTOM_PARSER
    if component.get('isSingleton'):
        return TRAIT_SINGLETON
    return TRAIT_OBJECT


def sort_key(name, cxx_name):
    # The table's order: names that sort before "Q" by their QML name, the
    # rest by their C++ name (so QtObject sits with QObject and color with
    # QColor). Part of the file format; typenames.txt pins the result.
    return name if name < 'Q' else cxx_name


def collect_types(loader):
    types = []
    for module_id, module in enumerate(MODULES, 1):
        parsed = loader.module_files.get(module)
        if parsed is None:
            continue
        by_name = {}
        for component in parsed.of('Component'):
            for name, version in export_names(component, module):
                entries = by_name.setdefault(name, {})
                cxx = component['name']
                if cxx not in entries or entries[cxx][0] < version:
                    entries[cxx] = (version, component)
        for name, entries in by_name.items():
            ordered = [c for _, c in sorted(entries.values(), key=lambda e: e[0])]
            main = ordered[-1]
            t = Type(module_id, name, sort_key(name, main['name']), type_traits(main))
            t.component = main
            t.components = ordered
            t.prototype_cxx = main.get('prototype')
            types.append(t)
            for component in ordered:
                for enum in component.of('Enum'):
                    ename = enum_name(enum)
                    e = Type(module_id, f'{name}.{ename}',
                             f"{sort_key(name, component['name'])}.{ename}", TRAIT_ENUMERATION)
                    e.enum_values = list(enum.get('values', []))
                    e.component = component
                    types.append(e)
    if 'QtQuick.Controls.Basic' not in loader.missing_modules:
        for name, (path, singleton) in sorted(loader.basic_qml_types().items()):
            t = Type(BASIC, name, name, TRAIT_SINGLETON if singleton else TRAIT_OBJECT)
            t.qml_file = path
            types.append(t)
    return types


def add_list_types(types):
    for t in list(types):
        if t.traits == TRAIT_VALUE and t.name not in adjustments.NO_LIST_TYPE:
            cxx = t.cxx_name or t.component['name']
            lt = Type(t.module, f'list<{t.name}>', f'QList<{cxx}>', TRAIT_LIST)
            lt.element = t
            types.append(lt)




def add_adjusted_types(loader, types):
    for (module, name), cxx in adjustments.EXPORTED_VALUE_TYPES.items():
        component = loader.components[cxx]
        t = Type(MODULES.index(module) + 1, name, sort_key(name, cxx), TRAIT_VALUE)
        t.component = component
        t.components = [component]
        types.append(t)
    by_name = {(t.module, t.name): t for t in types}
    for module, name, key, traits, prototype, values in adjustments.ADDED_TYPES:
        t = Type(MODULES.index(module) + 1, name, key or name, traits)
        if traits == TRAIT_VALUE:
            t.cxx_name = key
        if values is not None:
            t.enum_values = list(values)
        t.added_prototype = prototype
        types.append(t)
        by_name[(t.module, name)] = t
    for t in types:
        prototype = getattr(t, 'added_prototype', None)
        if prototype is not None:
            t.prototype_type = by_name[(MODULES.index(prototype[0]) + 1, prototype[1])]


def order_types(types):
    types.sort(key=lambda t: (t.key.encode(), t.module))
    expected = type_names()
    names = [t.name for t in types]
    if names != expected:
        import difflib
        diff = '\n'.join(difflib.unified_diff(expected, names, 'typenames.txt', 'generated', lineterm=''))
        fail(f'the type order differs from typenames.txt:\n{diff}')
    for number, t in enumerate(types, 1):
        t.id = number


class Builder:
    def __init__(self, loader, types):
        self.loader = loader
        self.types = types
        self.by_cxx = {}
        for t in types:
            if t.traits in (TRAIT_ENUMERATION, TRAIT_LIST) or not t.components:
                continue
            for component in t.components:
                self.by_cxx.setdefault(component['name'], t)
        self.by_module_name = {(t.module, t.name): t for t in types}
        self.enum_types = {}
        for t in types:
            if t.traits == TRAIT_ENUMERATION and t.component is not None:
                self.enum_types[(t.component['name'], t.name.split('.', 1)[1])] = t
        self.by_qml_name = {}
        for t in types:
            if t.traits != TRAIT_ENUMERATION:
                self.by_qml_name.setdefault(t.name, t)
        self.list_types = {t.element.id: t for t in types if t.element is not None}
        for t in types:
            if t.qml_file is not None:
                t.qml_root, t.qml_properties, t.qml_signals, t.qml_functions = read_qml_file(t.qml_file)
                t.prototype_type = self.by_module_name.get((TEMPLATES, t.qml_root))
                if t.prototype_type is None:
                    fail(f'{t.name}: unknown base type {t.qml_root}')

    def module_type(self, module, name):
        return self.by_module_name[(MODULES.index(module) + 1, name)]

    def component(self, cxx):
        return self.loader.components.get(cxx)

    def cxx_chain(self, component):
        """The C++ bases of a component, nearest first."""
        chain = []
        seen = {component['name']}
        base = component.get('prototype')
        while base and base not in seen:
            seen.add(base)
            c = self.component(base)
            if c is None:
                break
            chain.append(c)
            base = c.get('prototype')
        return chain

    def table_base(self, t):
        """The nearest table type among the bases, and the C++ bases before it
        that the table does not have (their declarations are inherited)."""
        if t.prototype_type is not None:
            return t.prototype_type, []
        if t.component is None or t.traits in (TRAIT_VALUE, TRAIT_LIST, TRAIT_ENUMERATION):
            return None, []
        skipped = []
        for c in self.cxx_chain(t.component):
            base = self.by_cxx.get(c['name'])
            if base is t:
                continue
            if base is not None:
                return base, skipped
            skipped.append(c)
        return None, skipped

    # -- declarations -------------------------------------------------------

    @staticmethod
    def property_traits(prop):
        traits = 0
        if prop.get('isReadonly'):
            traits |= DECL_READONLY
        if prop.get('isPointer'):
            traits |= DECL_POINTER
        if prop.get('isList'):
            traits |= DECL_LIST
        if prop.get('isFinal'):
            traits |= DECL_FINAL
        if prop.get('isRequired'):
            traits |= DECL_REQUIRED
        if prop.get('isPropertyConstant'):
            traits |= DECL_CONSTANT
        return traits

    def grouped_properties(self, cxx_type):
        """The properties a grouped property of this type offers, each with
        the component that declares it."""
        c = self.component(cxx_type)
        if c is None:
            fail(f'unknown grouped property type {cxx_type}')
        if c.get('extension') and not c.get('extensionIsJavaScript') and not c.get('extensionIsNamespace'):
            c = self.component(c['extension']) or c
        props = []
        for comp in [c] + self.cxx_chain(c):
            if comp['name'] == 'QObject':
                break
            props.extend((p, comp) for p in comp.of('Property'))
        return props

    def declarations_of(self, owner, component):
        """One component's properties as declarations of owner, by name."""
        result = []
        cxx = component['name']
        for prop in component.of('Property'):
            name = prop['name']
            if prop['type'] in GROUPED_TYPES or (cxx, name) in adjustments.GROUPED_PROPERTIES:
                for sub, scope in self.grouped_properties(prop['type']):
                    full = f'{name}.{sub["name"]}'
                    if (cxx, full) not in adjustments.DROPPED_PROPERTIES:
                        result.append(Declaration(full, owner, sub['type'], self.property_traits(sub), scope))
                continue
            if (cxx, name) not in adjustments.DROPPED_PROPERTIES:
                result.append(Declaration(name, owner, prop['type'], self.property_traits(prop), component))
        return sorted(result, key=lambda d: d.name.encode())

    def own_declarations(self, t):
        own = []
        if t.qml_file is not None:
            for name, type_name, traits in t.qml_properties:
                own.append(Declaration(name, t, type_name, traits, None))
        elif t.components and t.traits not in (TRAIT_VALUE, TRAIT_LIST, TRAIT_ENUMERATION):
            # Every component exported under the name declares for it
            # (Window: QQuickWindowQmlImpl and QQuickWindow).
            seen = set()
            for component in reversed(t.components):
                for d in self.declarations_of(t, component):
                    if d.name not in seen:
                        seen.add(d.name)
                        own.append(d)
        module_name = (MODULES[t.module - 1], t.name)
        for name, type_ref, traits in adjustments.ADDED_DECLARATIONS.get(module_name, []):
            d = Declaration(name, t, None, traits, None)
            d.type_id = self.module_type(*type_ref).id if type_ref else 0
            d.resolved = True
            own.append(d)
        return sorted(own, key=lambda d: d.name.encode())

    def build_declarations(self):
        reserved = {1: {}, 2: {}}
        counter = 0
        for owner, count, block in adjustments.RESERVED_DECLARATIONS:
            t = self.module_type(*owner)
            rows = reserved[block].setdefault(t.id, [])
            for _ in range(count):
                counter += 1
                d = Declaration(f'__reserved{counter}', t, None, 0, None)
                d.resolved = True
                rows.append(d)
        first = []
        second = []
        for t in self.types:
            own = self.own_declarations(t)
            own = sorted(own + reserved[1].get(t.id, []), key=lambda d: d.name.encode())
            first.extend(own)
            t.local = own
        for t in sorted(self.types, key=lambda t: -t.id):
            _, skipped = self.table_base(t)
            inherited = []
            for c in skipped:
                inherited.extend(self.declarations_of(t, c))
            inherited.extend(reserved[2].get(t.id, []))
            second.extend(inherited)
            t.local = t.local + inherited
        declarations = first + second
        for number, d in enumerate(declarations, 1):
            d.id = number
        self.first_block = len(first)
        self.declarations = declarations
        for d in declarations:
            if not getattr(d, 'resolved', False):
                d.type_id = self.resolve_type(d.cxx_type, d.scope, d.owner)
        return declarations

    def resolve_type(self, cxx_type, scope, owner):
        """The table type of a property type as qmltypes or a QML file spells it."""
        if cxx_type is None:
            return 0
        cxx_type = TYPE_SYNONYMS.get(cxx_type, cxx_type)
        if cxx_type.startswith('QList<') or cxx_type.startswith('list<'):
            inner = cxx_type[cxx_type.index('<') + 1:-1]
            element = self.resolve_type(inner, scope, owner)
            lt = self.list_types.get(element)
            return lt.id if lt else 0
        if owner.qml_file is not None and scope is None:
            t = self.by_qml_name.get({'real': 'double', 'variant': 'var'}.get(cxx_type, cxx_type))
            return t.id if t else 0
        if '::' in cxx_type:
            owner_cxx, enum = cxx_type.rsplit('::', 1)
            return self.enum_type(owner_cxx, enum)
        t = self.by_cxx.get(cxx_type)
        if t is not None:
            return t.id
        if scope is not None:
            found = self.enum_type(scope['name'], cxx_type)
            if found:
                return found
        return 0

    def enum_type(self, owner_cxx, enum):
        c = self.component(owner_cxx)
        chain = [c] + self.cxx_chain(c) if c else []
        for comp in chain:
            for e in comp.of('Enum'):
                if enum in (e['name'], e.get('alias')):
                    t = self.enum_types.get((comp['name'], enum_name(e)))
                    return t.id if t else 0
        return 0

    # -- everything else of a type row -------------------------------------

    def finish_types(self):
        for t in self.types:
            base, _ = self.table_base(t)
            t.prototype = base.id if base else 0
            chain = []
            while base is not None:
                chain.append(base.id)
                base, _ = self.table_base(base)
            t.chain = chain
        for t in self.types:
            t.default_property = self.default_property(t)
            t.signals, t.functions = self.signals_and_functions(t)

    def lookup(self, t, name):
        for type_id in [t.id] + t.chain:
            for d in self.types[type_id - 1].local:
                if d.name == name:
                    return d.id
        return 0

    def default_property(self, t):
        candidates = [t] + [self.types[i - 1] for i in t.chain]
        for c in candidates:
            for component in ([c.component] if c.component else []):
                for comp in [component] + self.cxx_chain(component):
                    if comp.get('defaultProperty'):
                        return self.lookup(t, comp['defaultProperty'])
        return 0

    def signals_and_functions(self, t):
        signals = []
        functions = []
        if t.qml_file is not None:
            signals.extend(t.qml_signals)
            functions.extend(t.qml_functions)
        elif t.components and t.traits not in (TRAIT_ENUMERATION, TRAIT_LIST, TRAIT_VALUE):
            _, skipped = self.table_base(t)
            for component in t.components + skipped:
                signals.extend(s['name'] for s in component.of('Signal'))
                functions.extend(m['name'] for m in component.of('Method')
                                 if not m.get('isConstructor'))
        return sorted(signals, key=str.encode), sorted(functions, key=str.encode)

    # -- enumerators --------------------------------------------------------

    def build_enumerators(self):
        """Numbers the distinct enumerator names.

        The names are numbered in the table's sort order of everything that
        declares enumerators: the enumeration types, and the enumerations of
        the extension namespaces and of the C++ bases the table has no type
        for (Qt's namespace, QLocale), each by its C++ name."""
        sources = []
        seen = set()
        by_key = {t.key: t for t in self.types if t.traits == TRAIT_ENUMERATION}
        for key, names in self.reserved_enumerators():
            if key in by_key:
                by_key[key].enum_values = names
            else:
                sources.append((key, 0, names))
        for t in self.types:
            if t.traits == TRAIT_ENUMERATION:
                sources.append((t.key, t.module, t.enum_values))
                continue
            if not t.components or t.traits in (TRAIT_VALUE, TRAIT_LIST):
                continue
            holders = []
            for c in t.components:
                if c.get('extension') and c.get('extensionIsNamespace'):
                    holders.append(self.component(c['extension']))
            holders.extend(self.table_base(t)[1])
            for holder in holders:
                for enum in holder.of('Enum'):
                    if (holder['name'], enum['name']) not in seen:
                        seen.add((holder['name'], enum['name']))
                        sources.append((f"{holder['name']}.{enum_name(enum)}", t.module,
                                        list(enum.get('values', []))))
        sources.sort(key=lambda s: (s[0].encode(), s[1]))
        numbers = {}
        names = []
        for _, _, values in sources:
            for value in values:
                if value not in numbers:
                    names.append(value)
                    numbers[value] = len(names)
        for t in self.types:
            if t.traits == TRAIT_ENUMERATION:
                t.enumerators = [(t.id << 32) | numbers[value] for value in t.enum_values]
        self.enumerator_names = names
        return names

    def reserved_enumerators(self):
        counter = 0
        for key, count in adjustments.RESERVED_ENUMERATORS:
            names = [f'__reserved{counter + i + 1}' for i in range(count)]
            counter += count
            yield key, names


def verify(builder, modules):
    types = builder.types
    problems = []

    def check(condition, message):
        if not condition:
            problems.append(message)

    counts = pinned.COUNTS
    check(len(modules) == counts['modules'], f'{len(modules)} modules')
    check(len(types) == counts['types'], f'{len(types)} types')
    check(len(builder.declarations) == counts['declarations'], f'{len(builder.declarations)} declarations')
    check(builder.first_block == counts['first_block'], f'first block ends at {builder.first_block}')
    check(len(builder.enumerator_names) == counts['enumerators'],
          f'{len(builder.enumerator_names)} enumerator names')
    check([m for m, _ in modules] == pinned.MODULES, 'module names')
    for (name, members), expected in zip(modules, pinned.MODULE_TYPE_COUNTS):
        check(len(members) == expected, f'module {name} has {len(members)} types, not {expected}')
    traits = {}
    for t in types:
        traits[t.traits] = traits.get(t.traits, 0) + 1
    check(traits == pinned.TRAIT_COUNTS, f'type traits {traits}')
    for type_id, (name, module, prototype, default) in pinned.TYPES.items():
        t = types[type_id - 1]
        check(t.name == name, f'type {type_id} is {t.name}, not {name}')
        check(module is None or t.module == module, f'type {type_id} {name} in module {t.module}')
        check(prototype is None or t.prototype == prototype, f'type {type_id} {name} based on {t.prototype}')
        check(default is None or t.default_property == default,
              f'type {type_id} {name} default property {t.default_property}')
    for type_id, chain in pinned.PROTOTYPE_CHAINS.items():
        check(types[type_id - 1].chain == chain, f'type {type_id} chain {types[type_id - 1].chain}')
    for number, (owner, name, type_id, traits) in pinned.DECLARATIONS.items():
        d = builder.declarations[number - 1]
        check(d.owner.id == owner and d.name == name,
              f'declaration {number} is {d.owner.name}.{d.name}, not {types[owner - 1].name}.{name}')
        check(type_id is None or d.type_id == type_id, f'declaration {number} {name} of type {d.type_id}')
        check(traits is None or d.traits == traits, f'declaration {number} {name} traits {d.traits:#x}')
    for type_name, run in pinned.INHERITED_RUNS.items():
        t = next(t for t in types if t.name == type_name)
        inherited = [d.name for d in t.local if d.id > builder.first_block]
        check(inherited == run, f'{type_name} inherits {inherited}')
    names = builder.enumerator_names
    for type_id, name, expected in pinned.ENUMERATIONS:
        t = types[type_id - 1]
        check(t.name == name and t.traits == TRAIT_ENUMERATION, f'type {type_id} is {t.name}')
        got = [(names[(e & 0xFFFFFFFF) - 1], e & 0xFFFFFFFF) for e in t.enumerators]
        check(sorted(got) == sorted(expected), f'{name} enumerators {got}, not {expected}')
    if problems:
        fail('the tables do not keep the pinned ids:\n  ' + '\n  '.join(problems))


def build(qml_dir):
    loader = Loader(qml_dir)
    types = collect_types(loader)
    add_adjusted_types(loader, types)
    add_list_types(types)
    order_types(types)
    builder = Builder(loader, types)
    builder.build_declarations()
    builder.finish_types()
    builder.build_enumerators()
    modules = [(name, [t for t in types if t.module == index])
               for index, name in enumerate(MODULES, 1)]
    return loader, builder, modules


def type_names():
    return [line.strip() for line in open(os.path.join(HERE, 'typenames.txt'), encoding='utf-8')
            if line.strip()]


def ids_header():
    try:
        return emit.builtin_ids(pinned, type_names())
    except ValueError as error:
        fail(str(error))


def verify_committed():
    """Checks the pinned names against the committed tables, for a run
    without Qt's data that only writes the header of named ids."""
    problems = []
    rows = {}
    for name, pattern in (('systemtables_types.cpp', r'\s*\{\d+, "([^"]*)",.*// (\d+)$'),
                          ('systemtables_declarations.cpp', r'\s*\{"([^"]*)", (\d+),.*// (\d+)$')):
        for line in open(os.path.join(OUTPUT_DIR, name), encoding='utf-8'):
            m = re.match(pattern, line)
            if m:
                rows[(name, int(m.groups()[-1]))] = m.groups()[:-1]
    for number, (name, *_) in pinned.TYPES.items():
        got = rows.get(('systemtables_types.cpp', number))
        if got != (name,):
            problems.append(f'type {number} is {got}, not {name}')
    for number, name, _ in pinned.ENUMERATIONS:
        got = rows.get(('systemtables_types.cpp', number))
        if got != (name,):
            problems.append(f'type {number} is {got}, not {name}')
    for number, (owner, name, *_) in pinned.DECLARATIONS.items():
        got = rows.get(('systemtables_declarations.cpp', number))
        if got != (name, str(owner)):
            problems.append(f'declaration {number} is {got}, not {name} of {owner}')
    if problems:
        fail('the committed tables do not keep the pinned ids:\n  ' + '\n  '.join(problems))


def update(files, check):
    """Writes the files that differ, or only names them when checking."""
    stale = []
    for name, text in files.items():
        path = os.path.join(OUTPUT_DIR, name)
        old = open(path, encoding='utf-8').read() if os.path.exists(path) else None
        if old != text:
            stale.append(name)
            if not check:
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
    if check and stale:
        fail('out of date: ' + ', '.join(stale))
    return stale


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--qml-dir', default='/usr/lib/x86_64-linux-gnu/qt6/qml')
    parser.add_argument('--check', action='store_true',
                        help='only check that the committed sources are up to date')
    parser.add_argument('--ids-only', action='store_true',
                        help=f'only write (or check) {IDS_HEADER}, from pinned.py and the committed '
                             'tables; needs no .qmltypes')
    parser.add_argument('--no-verify', action='store_true', help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.ids_only:
        verify_committed()
        stale = update({IDS_HEADER: ids_header()}, args.check)
        print(f'typetable: {IDS_HEADER}' + (' written' if stale and not args.check else ' up to date'))
        return
    loader, builder, modules = build(args.qml_dir)
    if not args.no_verify:
        verify(builder, modules)
    files = emit.sources(builder, modules, MODULES)
    files[IDS_HEADER] = ids_header()
    if loader.missing_modules:
        print('typetable: modules without .qmltypes (their types come from adjustments.py): '
              + ', '.join(loader.missing_modules))
    stale = update(files, args.check)
    print(f'typetable: {len(builder.types)} types, {len(builder.declarations)} declarations, '
          f'{len(builder.enumerator_names)} enumerator names'
          + (f'; wrote {", ".join(stale)}' if stale and not args.check else ''))


if __name__ == '__main__':
    main()
