#pragma once
// A list that builds objects only for the rows in view (and a few either
// side), reusing them as it scrolls. Each row object is named after the row
// it shows, so a tester or a script can address any row by that name,
// built or not: ShowRow brings it into view first.
#include <string>

namespace engine {

class GameObject;

class RowList {
public:
    virtual ~RowList() = default;
    // Rows in the list, built or not.
    virtual int RowCount() const = 0;
    // The object the row objects are children of.
    virtual GameObject* RowParent() const = 0;
    // Scrolls the least that shows the row named `name` whole, building it;
    // false when the list has no row of that name.
    virtual bool ShowRow(const std::string& name) = 0;
};

}  // namespace engine
