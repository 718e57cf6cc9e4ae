#include "client/tray/ui/TrayPicture.h"

namespace norvela {

// Classic icon only until the digital drawing lands.
QIcon TrayPicture(const ClientState& /*state*/, const QIcon& programIcon) { return programIcon; }

}  // namespace norvela
