/*
 * Builds drawn text in one pass and takes only the first accelerator; later marks are dropped, and
 * a lone final & stays.
 */
#include "platform/ui/accelerator.h"

QvAcceleratedCaption QvParseAccelerator(const std::string& caption) {
  QvAcceleratedCaption out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&' || i + 1 >= caption.size()) {
      out.Text += caption[i];
      continue;
    }
    // Steps past the mark, so && adds one &.
    const char next = caption[++i];
    if (next != '&' && out.Underlined < 0) {
      out.Underlined = static_cast<int>(out.Text.size());
      out.Key = (next >= 'a' && next <= 'z') ? static_cast<char>(next - 'a' + 'A') : next;
    }
    out.Text += next;
  }
  return out;
}
