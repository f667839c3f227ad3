// A walk that would produce more entries than set-up and pattern declared
// (the grid grew behind their back) is the host's error, and writes none
// past the declared block; the driver sets the equations up again before it
// evaluates.
#include <gtest/gtest.h>

#include "fixture.h"
#include "support/four_way.h"

using testing_distribution::Case;
using testing_distribution::ModelRun;

namespace block_bounds_test {

TEST(DeclaredBlock, GrownGridIsRefusedWritingNothingPastIt) {
  Case setup;
  setup.method = "CFD4";
  setup.used = 2;
  setup.idx = true;
  ModelRun run(setup);
  KX_DISTRIBUTION1D& model = run.model();
  const int equations = run.session().registry().equationCount();
  const int nonZeros = run.session().registry().nonZeroCount();

  run.session().fix("XDOMAIN.NUMSECTIONS", "3");  // three times the rows
  run.session().settleAssignments();
  testing_tree::expectGrownGridRefused(run.session(), model, equations, nonZeros);
}

}  // namespace block_bounds_test
