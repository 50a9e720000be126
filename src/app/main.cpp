// Entry point of the pickfall binary.
#include "app/cli.h"
#include "scenes/statics.h"

int main(int argc, char** argv) {
  scenes::reset_process_statics();  // the process's statics start here (scenes/statics.h)
  return app::run_cli(argc, argv);
}
