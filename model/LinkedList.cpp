/*
 * Links every node into a ring that starts and ends at a sentinel, so no insertion or removal
 * needs a special case for the ends or for an empty list. Insertions all pass through insertAfter
 * and removals through deleteNode, which keep count_ in step.
 */
#include "model/LinkedList.h"

#include "model/DataEvent.h"

namespace tw {

LinkedList::LinkedList() : theList_(std::make_unique<Node>()) {
  theList_->next = theList_.get();
  theList_->prev = theList_.get();
}

LinkedList::~LinkedList() {
  // The links are raw pointers: theList_ alone would free just the sentinel.
  removeAllObjects();
}

void LinkedList::insert(std::shared_ptr<DataEvent> event) {
  if (!event) return;
  // Walks from the back: with starts 1, 3, 5, a new 3 passes 5 and lands behind the old 3.
  Node* node = theList_->prev;
  while (node != theList_.get() && node->object &&
         node->object->getStart().isLaterThan(event->getStart()))
    node = node->prev;
  insertAfter(std::move(event), node);
}

void LinkedList::insertBefore(std::shared_ptr<DataEvent> object, Node* node) {
  if (!node) return;
  insertAfter(std::move(object), node->prev);
}

void LinkedList::insertAfter(std::shared_ptr<DataEvent> object, Node* node) {
  if (!node) return;
  Node* fresh = new Node{std::move(object), node->next, node};
  node->next->prev = fresh;
  node->next = fresh;
  ++count_;
}

std::shared_ptr<DataEvent> LinkedList::peek() const {
  if (isEmpty()) return nullptr;
  return theList_->next->object;
}

std::shared_ptr<DataEvent> LinkedList::pop() {
  if (isEmpty()) return nullptr;
  Node* first = theList_->next;
  std::shared_ptr<DataEvent> object = std::move(first->object);
  deleteNode(first);
  return object;
}

void LinkedList::deleteNode(Node* node) {
  if (!node || node == theList_.get()) return;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  delete node;
  --count_;
}

void LinkedList::removeAllObjects() {
  while (!isEmpty()) deleteNode(theList_->next);
}

}  // namespace tw
