/*
 * Names lie end to end in one UTF-16 block, each found by its offset and size. Adding one takes
 * room from Grow, then writes the characters there. Grow calls Own first, so lists that shared the
 * block keep theirs unchanged.
 */
#include "names/name_list.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

NameList::NameList(const QStringList& names) {
    qsizetype characters = 0;
    for (const QString& name : names)
        characters += name.size();
    Reserve(names.size(), characters);
    for (const QString& name : names)
        Append(name);
}

qsizetype NameList::indexOf(QStringView name) const {
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) == name)
            return i;
    }
    return -1;
}

QStringList NameList::ToStringList() const {
    QStringList names;
    names.reserve(size());
    for (const QStringView name : *this)
        names.append(name.toString());
    return names;
}

bool operator==(const NameList& a, const NameList& b) {
    // Copies still sharing a block, or two lists without one, are equal without reading a name.
    return a.m_data == b.m_data ||
           (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()));
}

NameList::Data& NameList::Own() {
    if (!m_data)
        m_data = std::make_shared<Data>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<Data>(*m_data);
    return *m_data;
}

void NameList::Reserve(qsizetype names, qsizetype characters) {
    Data& data = Own();
    data.places.reserve(size_t(names));
    data.text.reserve(size_t(characters));
}

char16_t* NameList::Grow(qsizetype size) {
    Data& data = Own();
    const size_t offset = data.text.size();
    // Checked before the casts below, which would cut a larger offset to 32 bits.
    if (offset + size_t(size) > std::numeric_limits<quint32>::max())
        throw std::length_error("NameList: more text than one list holds");
    // After "ab", adding "cde" records offset 2 and size 3.
    data.places.push_back({quint32(offset), quint32(size)});
    data.text.resize(offset + size_t(size));
    return data.text.data() + offset;
}

void NameList::Append(QStringView name) {
    char16_t* const to = Grow(name.size());
    std::copy(name.utf16(), name.utf16() + name.size(), to);
}

void NameList::AppendLatin1(QByteArrayView name) {
    char16_t* const to = Grow(name.size());
    // Through uchar, byte 0xE9 becomes U+00E9 even where char is signed, not 0xFFE9.
    std::transform(name.begin(), name.end(), to, [](char c) { return char16_t(uchar(c)); });
}
