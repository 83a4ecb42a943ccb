/*
 * Gives a none name an empty identity, and turns any non-empty identity back into the name of a
 * disk file.
 */
#include "source_name.h"

#include "disk_source.h"

const std::string& SourceName::Identity() const {
  static const std::string kNone;
  return source_ != nullptr ? source_->Identity() : kNone;
}

SourceName SourceNamed(const std::string& identity) {
  if (identity.empty()) return {};
  return DiskFile(identity);
}
