#pragma once

namespace sonarvo {

// "Shut down the computer" after a run: asks logind through `systemctl poweroff`. Only ever
// reached through the run's replaceable hook, which tests replace.
void PowerOffComputer();

}  // namespace sonarvo
