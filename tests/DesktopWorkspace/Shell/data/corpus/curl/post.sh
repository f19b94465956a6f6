curl -X POST https://api.example.com/v1/orders \
  -H 'Content-Type: application/json' \
  -d '{"item": "book", "qty": 2}'