#!/usr/bin/env python3
"""Writes a copy of a UTF-8 C++ source whose narrow string literals are GBK.

GCC builds the sources with -fexec-charset=GBK; clang has no execution
character set but UTF-8, and keeps a literal's bytes as they stand. So the
copy holds every plain narrow literal ("..." and R"(...)") as GBK bytes and
everything else, u8"..." literals and comments included, as UTF-8.
Usage: gbk_literals.py SOURCE COPY
"""
import re
import sys

LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/'                                   # comments
    r"|'(?:[^'\\\n]|\\.)*'"                                  # character literals
    r'|(?P<prefix>u8|u|U|L)?(?P<raw>R)?"'                    # a string literal's start
    , re.S)


def convert(text):
    out = []
    pos = 0
    while True:
        match = LITERAL.search(text, pos)
        if match is None:
            out.append(text[pos:].encode('utf-8'))
            return b''.join(out)
        out.append(text[pos:match.start()].encode('utf-8'))
        token = match.group(0)
        if not token.endswith('"') or token.startswith(('//', '/*', "'")):
            out.append(token.encode('utf-8'))
            pos = match.end()
            continue
        # The literal's body up to its closing quote.
        if match.group('raw'):
            open_paren = text.index('(', match.end())
            delimiter = text[match.end():open_paren]
            end = text.index(')' + delimiter + '"', open_paren) + len(delimiter) + 2
        else:
            end = match.end()
            while text[end] != '"':
                end += 2 if text[end] == '\\' else 1
            end += 1
        literal = text[match.start():end]
        narrow = match.group('prefix') is None
        out.append(literal.encode('gbk') if narrow else literal.encode('utf-8'))
        pos = end


if __name__ == '__main__':
    with open(sys.argv[1], encoding='utf-8') as source:
        data = convert(source.read())
    with open(sys.argv[2], 'wb') as copy:
        copy.write(data)
