/*
 * Reads a contract's state from its completed and failed flags and its taker, and finds a contract
 * by id in a list, with one lookup that only reads and one that allows changes.
 */
#include "game/contract.h"

ContractState contractState(const Contract& contract) {
  // A contract that is both paid and marked failed counts as completed: the
  // payment already happened.
  if (contract.completed) return ContractState::Completed;
  if (contract.failed) return ContractState::Failed;
  // Any taker of 0 or above counts as held; the taker is not checked against the fleet here.
  if (contract.takerAgent >= 0) return ContractState::Held;
  return ContractState::Open;
}

bool contractIsOpen(const Contract& contract) { return contractState(contract) == ContractState::Open; }

bool contractIsHeld(const Contract& contract) { return contractState(contract) == ContractState::Held; }

bool contractIsClosed(const Contract& contract) { return contract.completed || contract.failed; }

bool contractIsCargoJob(const Contract& contract) { return contractTypeIsCargo(contract.type); }

const Contract* findContractById(const std::vector<Contract>& contracts, int id) {
  // A linear walk where the first contract with the id wins; an empty list gives null.
  for (const Contract& c : contracts) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

Contract* findContractById(std::vector<Contract>& contracts, int id) {
  for (Contract& c : contracts) {
    if (c.id == id) return &c;
  }
  return nullptr;
}
