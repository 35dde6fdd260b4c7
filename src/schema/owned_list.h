#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// An ordered list that owns its items; item addresses stay valid until the item is
// removed or the list cleared, so views may keep pointers to them between changes.
template <typename T>
class TOwnedList {
 public:
  int Count() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // nullptr for a position outside the list.
  T* Item(int index) const { return index >= 0 && index < Count() ? m_items[index].get() : nullptr; }
  int IndexOf(const T* item) const {
    for (int i = 0; i < Count(); ++i)
      if (m_items[i].get() == item) return i;
    return -1;
  }
  T* Add(std::unique_ptr<T> item) {
    m_items.push_back(std::move(item));
    return m_items.back().get();
  }
  // Replaces (and frees) the item at index; false for a position outside the list.
  bool Put(int index, std::unique_ptr<T> item) {
    if (index < 0 || index >= Count()) return false;
    m_items[index] = std::move(item);
    return true;
  }
  // Removes and frees; a position outside the list does nothing.
  void Delete(int index) {
    if (index >= 0 && index < Count()) m_items.erase(m_items.begin() + index);
  }
  void Clear() { m_items.clear(); }
  // Orders the items (stable); addresses stay valid.
  template <typename Less>
  void Sort(Less less) {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&less](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); });
  }

  class const_iterator {
   public:
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : m_it(it) {}
    T* operator*() const { return m_it->get(); }
    const_iterator& operator++() {
      ++m_it;
      return *this;
    }
    bool operator!=(const const_iterator& other) const { return m_it != other.m_it; }

   private:
    typename std::vector<std::unique_ptr<T>>::const_iterator m_it;
  };
  const_iterator begin() const { return const_iterator(m_items.begin()); }
  const_iterator end() const { return const_iterator(m_items.end()); }

 private:
  std::vector<std::unique_ptr<T>> m_items;
};
