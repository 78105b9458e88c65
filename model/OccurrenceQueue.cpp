/*
 * Holds occurrences in a doubly linked ring closed by a sentinel, so linking and unlinking need no
 * special case for an empty list or its ends. The queue owns its nodes through plain pointers:
 * insertAfter makes and counts them, deleteNode frees and uncounts them, and the other changes go
 * through these two.
 */
#include "model/OccurrenceQueue.h"

#include "calendar/Occurrence.h"

namespace tw {

OccurrenceQueue::OccurrenceQueue() : theList_(std::make_unique<Node>()) {
  theList_->next = theList_.get();
  theList_->prev = theList_.get();
}

OccurrenceQueue::~OccurrenceQueue() {
  removeAllObjects();
}

void OccurrenceQueue::insert(std::shared_ptr<Occurrence> event) {
  if (!event) return;
  // Searches from the back: with starts at 9, 10 and 11, a new 10 passes the 11 and lands behind
  // the old 10.
  Node* node = theList_->prev;
  while (node != theList_.get() && node->object &&
         node->object->getStart().isLaterThan(event->getStart()))
    node = node->prev;
  insertAfter(std::move(event), node);
}

void OccurrenceQueue::insertBefore(std::shared_ptr<Occurrence> object, Node* node) {
  if (!node) return;
  insertAfter(std::move(object), node->prev);
}

void OccurrenceQueue::insertAfter(std::shared_ptr<Occurrence> object, Node* node) {
  if (!node) return;
  Node* fresh = new Node{std::move(object), node->next, node};
  // Must come before node->next is overwritten, or the old successor would be lost.
  node->next->prev = fresh;
  node->next = fresh;
  ++count_;
}

std::shared_ptr<Occurrence> OccurrenceQueue::peek() const {
  if (isEmpty()) return nullptr;
  return theList_->next->object;
}

std::shared_ptr<Occurrence> OccurrenceQueue::pop() {
  if (isEmpty()) return nullptr;
  Node* first = theList_->next;
  // Taken out first, because deleteNode frees the node.
  std::shared_ptr<Occurrence> object = std::move(first->object);
  deleteNode(first);
  return object;
}

void OccurrenceQueue::deleteNode(Node* node) {
  if (!node || node == theList_.get()) return;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  delete node;
  --count_;
}

void OccurrenceQueue::removeAllObjects() {
  while (!isEmpty()) deleteNode(theList_->next);
}

}  // namespace tw
