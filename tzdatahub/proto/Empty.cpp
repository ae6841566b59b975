// Stands in while include/protocol holds no schema.
