// The player framework library; its classes live in the files beside this one.
