#pragma once

// Enters namespaces of the process's own of the kinds given (CLONE_NEWNS,
// CLONE_NEWNET, ...): root's, or ones in a user namespace of its own where
// this user stays who it is (so its files stay its own). Its mounts go
// nowhere else. False when neither can be made: a sandbox may forbid both.
bool EnterNamespaces(int kinds);
