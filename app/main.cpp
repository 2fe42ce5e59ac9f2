#include "platform/engine/log.h"
int main() {
  Engine::Debug::Log("starting");
  return 0;
}
