#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growing array of plain values for the large lists of a folder's names (their text, their
// places, their sort keys), where std::vector costs more than the work: it fills new room with
// zeros before it is written, and grows by copying into fresh memory. This one leaves new room
// as it is and grows with realloc, which moves a large block by remapping its pages instead
// of copying them. On a machine where every fresh page costs more than the work done in it,
// that is most of the time of reading a folder of a hundred thousand files.
template <typename T> class RawBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    RawBuffer() = default;
    RawBuffer(const RawBuffer& other) { Append(other.m_data, other.m_size); }
    RawBuffer(RawBuffer&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    RawBuffer& operator=(RawBuffer other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~RawBuffer() { std::free(m_data); }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }

    void Reserve(size_t capacity) {
        if (capacity <= m_capacity)
            return;
        T* const grown = static_cast<T*>(std::realloc(m_data, capacity * sizeof(T)));
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
    }
    // `count` more values at the end, not yet written: where to write them.
    T* Extend(size_t count) {
        if (m_size + count > m_capacity)
            Reserve(std::max(m_size + count, m_capacity + m_capacity / 2 + 64));
        T* const at = m_data + m_size;
        m_size += count;
        return at;
    }
    void Append(const T* values, size_t count) {
        if (count != 0)
            std::memcpy(Extend(count), values, count * sizeof(T));
    }
    void PushBack(const T& value) { *Extend(1) = value; }

private:
    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
