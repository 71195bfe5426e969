// Liveness of the records that the control hands out views of. A record
// made by the control carries a RecordLifetime; a view keeps a
// RecordReference, which gives the record only while it exists. The token
// dies with the record, however the record is destroyed, and a later record
// at the same address has a token of its own, so a view never reaches a
// destroyed record nor a stranger in its place.
#pragma once

#include <memory>

#include "model/FieldDefinition.h"
#include "model/FieldRange.h"

namespace movrel {

class RecordLifetime {
public:
    RecordLifetime() : token_(std::make_shared<char>(0)) {}
    RecordLifetime(const RecordLifetime&) = delete;
    RecordLifetime& operator=(const RecordLifetime&) = delete;

    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<const void> token_;
};

// The control's own records.
class ControlField final : public FieldDefinition {
public:
    const RecordLifetime& Lifetime() const { return lifetime_; }

private:
    RecordLifetime lifetime_;
};

class ControlRange final : public FieldRange {
public:
    const RecordLifetime& Lifetime() const { return lifetime_; }

private:
    RecordLifetime lifetime_;
};

template <class Record>
class RecordReference {
public:
    template <class Tracked>
    explicit RecordReference(Tracked& record) : record_(&record), token_(record.Lifetime().Watch())
    {}

    // The record, or null once it has been destroyed.
    Record* Get() const { return token_.expired() ? nullptr : record_; }

private:
    Record* record_;
    std::weak_ptr<const void> token_;
};

}  // namespace movrel
