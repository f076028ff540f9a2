#include "external_feed.h"

namespace kvelar {

ExternalFeed::ExternalFeed(TForm1& form) : form_(form) {}
ExternalFeed::~ExternalFeed() = default;

void ExternalFeed::N38Click() {}
void ExternalFeed::T6Timer() {}

} // namespace kvelar
