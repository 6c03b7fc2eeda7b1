#pragma once
// Where a passenger is in his fare. Stored as int by anything that saves it, so the values stay.

enum class PassengerState { Idle = 0, InCar = 1, Exiting = 2 };
