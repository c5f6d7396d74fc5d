#pragma once
// Robbery: one hull attacks another docked at the same star. The victim may
// outrun the attack; otherwise a single exchange of fire decides between a
// repulse, a robbery and the destruction of one side, whose hull becomes an
// escape pod.
struct Agent;

// Turns the agent's ship into an escape pod: the name "Escape Pod", an empty
// hold, no modules, the pod class's numbers, no refits and no exotic matter.
void downgradeAgentToEscapePod(Agent& agent);
