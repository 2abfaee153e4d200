/*
 * Walks the section headers to the dynamic section, then its entries up to the name entry, whose
 * value is an offset into the string table that the section links to. File ranges are checked
 * before they are read, so one that leaves the file gives no name instead of a read past its end.
 */
#pragma once
// The module name a shared library file gives itself (its DT_SONAME), read from the file's
// dynamic section; empty when the file is not a 64-bit ELF file or names none.

#include <QByteArray>
#include <QString>

#include <elf.h>

#include <cstring>

inline QString ElfModuleName(const QByteArray& File)
{
    // Subtracts instead of adding, because the sum can wrap: offset 2^64 - 8 plus size 16 would be
    // 8 and seem to fit.
    auto fits = [&](quint64 offset, quint64 size) { return offset <= quint64(File.size()) && size <= quint64(File.size()) - offset; };
    Elf64_Ehdr header;
    if (!fits(0, sizeof header))
        return {};
    std::memcpy(&header, File.constData(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, quint64(header.e_shnum) * sizeof(Elf64_Shdr)))
        return {};
    auto section = [&](quint64 index) {
        Elf64_Shdr s;
        std::memcpy(&s, File.constData() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (quint64 i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum || !fits(dynamic.sh_offset, dynamic.sh_size))
            continue;
        const Elf64_Shdr strings = section(dynamic.sh_link);
        if (!fits(strings.sh_offset, strings.sh_size))
            return {};
        for (quint64 at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, File.constData() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_SONAME && entry.d_un.d_val < strings.sh_size) {
                const char* name = File.constData() + strings.sh_offset + entry.d_un.d_val;
                // The length stops at the end of the string table, in case no zero byte ends the
                // name there.
                return QString::fromLatin1(name, qstrnlen(name, strings.sh_size - entry.d_un.d_val));
            }
        }
    }
    return {};
}
