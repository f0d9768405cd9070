// The program's one copy of the values shared by all edit controls.
#include "editor/editor_settings.h"

namespace qxedit {

EditorSettings& editorSettings()
{
    static EditorSettings settings;
    return settings;
}

} // namespace qxedit
