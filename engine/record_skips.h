#pragma once
// Reading a record while counting the keys skipped for their shape (a text
// where a number belongs): a loader that must not let the next save drop the
// stored original can tell that the record didn't read in full.

#include "engine/types.h"

namespace engine {

namespace detail {
// Keys skipped by record reads on this thread so far.
int SkippedFields();
}  // namespace detail

// FromRecord, returning how many keys were skipped, nested records and lists
// of records included.
template <class T>
int FromRecordCounting(const Json& j, T& value) {
    const int before = detail::SkippedFields();
    FromRecord(j, value);
    return detail::SkippedFields() - before;
}

}  // namespace engine
