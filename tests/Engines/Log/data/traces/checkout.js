function total(cart) {
  return cart.items.reduce((sum, item) => sum + item.price, 0);
}
function checkout(order) {
  return total(order.cart);
}
checkout({});
