#pragma once

#include <QString>

namespace veilpost {

// Makes the desktop open file-list documents (*.vpl) with this program, passing the
// document's path as the program's only argument.
class FileAssociation {
public:
    virtual ~FileAssociation() = default;
    // Registers the program at `programPath`; true when the association is in place.
    virtual bool registerFileListType(const QString& programPath) = 0;
};

} // namespace veilpost
