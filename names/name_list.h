#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

// The file names of a folder, kept as one block of text and one place for each name: a folder
// of a hundred thousand pictures is a few allocations instead of a hundred thousand, so reading
// it, ordering it and handing it around touches as little fresh memory as it can (on some
// machines every fresh page of memory costs more than the work done in it). Copies share the
// names, like QStringList's; the only change after the names are added is their order
// (SortNatural). Names are read as views into the block, valid while any copy holds it.
class NameList {
public:
    NameList() = default;
    // Any list of names: the list box, the page and the tests hand names over as QStringList.
    NameList(const QStringList& names); // NOLINT(google-explicit-constructor)
    NameList(std::initializer_list<QString> names) : NameList(QStringList(names)) {}

    qsizetype size() const { return m_data ? qsizetype(m_data->places.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    QStringView at(qsizetype i) const {
        const Place place = m_data->places[size_t(i)];
        return QStringView(m_data->text.data() + place.offset, qsizetype(place.size));
    }
    QStringView operator[](qsizetype i) const { return at(i); }
    QStringView last() const { return at(size() - 1); }
    // The first place of `name`, -1 when the list does not hold it.
    qsizetype indexOf(QStringView name) const;
    QStringList ToStringList() const;

    // Adds a name at the end (the list's own copy, if a copy shares it).
    void Append(QStringView name);
    // The same for a name of Latin-1 bytes (plain ASCII among them), widened as it is copied.
    void AppendLatin1(QByteArrayView name);

    friend bool operator==(const NameList& a, const NameList& b);
    friend bool operator!=(const NameList& a, const NameList& b) { return !(a == b); }

    class const_iterator {
    public:
        // Its names are views made as they are read, so it is an input iterator only.
        using iterator_category = std::input_iterator_tag;
        using value_type = QStringView;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QStringView;

        const_iterator() = default;
        const_iterator(const NameList* list, qsizetype at) : m_list(list), m_at(at) {}
        QStringView operator*() const { return m_list->at(m_at); }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        const NameList* m_list = nullptr;
        qsizetype m_at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend void SortNatural(NameList& names);

    // Where a name lies in the block: eight bytes, so a hundred thousand names' places stay
    // under a megabyte.
    struct Place {
        quint32 offset;
        quint32 size;
    };
    struct Data {
        std::vector<char16_t> text;
        std::vector<Place> places;
    };
    // The block's own, to add to or reorder: copied first when another list shares it.
    Data& Own();
    // Room for this many names of this many characters in all, made ahead so that adding them
    // copies nothing.
    void Reserve(qsizetype names, qsizetype characters);
    // Room for a name of `size` characters at the end of the block; throws std::length_error
    // past the block's four billion characters.
    char16_t* Grow(qsizetype size);

    std::shared_ptr<Data> m_data;
};
