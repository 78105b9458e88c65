// OccurrenceQueue: occurrences waiting to be shown, kept in order of start (circular, with a
// sentinel).
#pragma once

#include <cstddef>
#include <memory>

namespace tw {

class Occurrence;

class OccurrenceQueue {
 public:
  struct Node {
    std::shared_ptr<Occurrence> object;  // none in the sentinel
    Node* next = nullptr;
    Node* prev = nullptr;
  };

  OccurrenceQueue();
  ~OccurrenceQueue();
  OccurrenceQueue(const OccurrenceQueue&) = delete;
  OccurrenceQueue& operator=(const OccurrenceQueue&) = delete;

  bool isEmpty() const { return theList_->next == theList_.get(); }
  std::size_t count() const { return count_; }

  // Ordered insertion: after the last event that starts at the same time or earlier, so the list
  // stays in ascending order of start and equal starts keep their order of insertion.
  void insert(std::shared_ptr<Occurrence> event);
  // A new node holding the object just before or just after the node (the sentinel included).
  void insertBefore(std::shared_ptr<Occurrence> object, Node* node);
  void insertAfter(std::shared_ptr<Occurrence> object, Node* node);

  // The first object, or none when empty.
  std::shared_ptr<Occurrence> peek() const;
  // The first object, taken out of the list; none when empty.
  std::shared_ptr<Occurrence> pop();
  // Unlinks and frees the node (never the sentinel).
  void deleteNode(Node* node);
  void removeAllObjects();

  // The sentinel: its next is the first node and its prev the last; both are the sentinel itself
  // when the list is empty.
  Node* sentinel() const { return theList_.get(); }

  // Iteration over the objects from first to last.
  class const_iterator {
   public:
    explicit const_iterator(const Node* node) : node_(node) {}
    const std::shared_ptr<Occurrence>& operator*() const { return node_->object; }
    const_iterator& operator++() {
      node_ = node_->next;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return node_ == other.node_; }

   private:
    const Node* node_;
  };
  const_iterator begin() const { return const_iterator(theList_->next); }
  const_iterator end() const { return const_iterator(theList_.get()); }

 private:
  std::unique_ptr<Node> theList_;
  std::size_t count_ = 0;
};

}  // namespace tw
