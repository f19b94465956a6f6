import asyncio


async def fetch(order_id):
    raise ValueError(f"order {order_id} not found")


async def save(user):
    raise KeyError(user)


async def main():
    async with asyncio.TaskGroup() as group:
        group.create_task(fetch(42))
        group.create_task(save("ann"))


asyncio.run(main())
