#include "ui/window_features.h"

#include "ui/main_window.h"

namespace torv {

void AttachWindowFeatures(TForm2& window) {
    (void)window;
}

}  // namespace torv
